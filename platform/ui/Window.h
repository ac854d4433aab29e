#pragma once
// A window as the layer keeps it: the widget a person sees and the procedure its messages run.
// Each window gets a handle of its own that is never reused; once the window is unregistered
// its handle is unknown and messages to it do nothing.
#include "platform/text/WinTypes.h"

class QWidget;

namespace ui {

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return m_handle; }
  virtual QWidget* Widget() const = 0;
  virtual LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // Forgets the handle; safe to call more than once.
  void Unregister();

 protected:
  // Marks the widget (and lets the layer find the window from it, for focus look-ups).
  void Tag(QWidget* widget) const;

 private:
  HWND m_handle;
  bool m_registered = true;
};

// The live window with this handle, or null for a null, unknown or destroyed handle.
Window* Lookup(HWND handle);
// The widget of the live window with this handle, or null.
QWidget* WidgetOf(HWND handle);
// The window that a widget belongs to: the widget itself or the nearest tagged ancestor.
Window* WindowOfWidget(const QWidget* widget);

}  // namespace ui
