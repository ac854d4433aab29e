/*
 * Answers calls made with a bare handle by looking the handle up afresh each time, so one whose
 * window is gone yields 0, FALSE or null rather than a stale pointer. Messages run the window's
 * procedure directly on the caller's stack.
 */
#include "platform/ui/WindowCalls.h"

#include <QApplication>
#include <QWidget>
#include <exception>

#include "platform/ui/Window.h"
#include "platform/ui/dialog/MessageBoxes.h"

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ui::Window* target = ui::Lookup(window);
  if (!target) return 0;
  // A control's own procedure may fail too (memory); nothing may escape into the toolkit's loop.
  try {
    return target->Procedure(message, wParam, lParam);
  } catch (const std::exception& error) {
    ui::ReportException(window, &error);
  } catch (...) {
    ui::ReportException(window, nullptr);
  }
  return 0;
}

BOOL IsWindow(HWND window) { return ui::Lookup(window) ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND window) {
  QWidget* widget = ui::WidgetOf(window);
  return widget && widget->isEnabled() ? TRUE : FALSE;
}

HWND GetFocus() {
  QWidget* focus = QApplication::focusWidget();
  // With no focus widget reported, the active window's own record of its focused child is used.
  if (!focus) {
    if (QWidget* active = QApplication::activeWindow()) focus = active->focusWidget();
  }
  ui::Window* window = ui::WindowOfWidget(focus);
  return window ? window->Handle() : nullptr;
}
