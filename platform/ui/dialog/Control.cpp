/*
 * Answers the window-text messages through the derived class's Text and SetText, and returns 0 for
 * the rest, so a derived Procedure takes its own messages first and passes on what remains.
 */
#include "platform/ui/dialog/Control.h"

#include "platform/ui/Text.h"

namespace ui {

Control::Control(const DialogItem& item, HWND dialog) : m_id(item.id), m_kind(item.kind), m_dialog(dialog) {}

void Control::SetWidget(QWidget* widget) {
  m_widget = widget;
  Tag(widget);
}

LRESULT Control::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      SetText(ToQString(reinterpret_cast<LPCWSTR>(lParam)));
      return TRUE;
    case WM_GETTEXT:
      return CopyTextOut(Text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
      // Counted in UTF-16 units, without a terminating null.
      return Text().size();
    default:
      return 0;
  }
}

void Control::FocusAndSelect() {
  if (QWidget* target = FocusTarget()) target->setFocus(Qt::OtherFocusReason);
}

void Control::SetAccessibleName(const QString& name) {
  if (m_widget) m_widget->setAccessibleName(name);
}

}  // namespace ui
