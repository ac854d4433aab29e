#include "platform/ui/dialog/Control.h"

#include "platform/ui/dialog/BasicControls.h"
#include "platform/ui/dialog/IpAddressControl.h"
#include "platform/ui/lists/ListBoxControl.h"
#include "platform/ui/sendfield/SendFieldControl.h"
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

std::unique_ptr<Control> CreateControl(const DialogItem& item, HWND dialog, QWidget* parent, const QRect& geometry) {
  std::unique_ptr<Control> control;
  switch (item.kind) {
    case ControlKind::PushButton:
      control = std::make_unique<ButtonControl>(item, dialog, parent);
      break;
    case ControlKind::Edit:
      if (item.style & ES_SENDFIELD) {
        control = std::make_unique<SendFieldControl>(item, dialog, parent);
      } else {
        control = std::make_unique<EditControl>(item, dialog, parent);
      }
      break;
    case ControlKind::IPAddress:
      control = std::make_unique<IpAddressControl>(item, dialog, parent);
      break;
    case ControlKind::ListBox:
      control = std::make_unique<ListBoxControl>(item, dialog, parent);
      break;
    case ControlKind::Static:
      control = std::make_unique<StaticControl>(item, dialog, parent);
      break;
  }
  QWidget* widget = control->Widget();
  widget->setGeometry(geometry);
  if (!(item.style & WS_VISIBLE) && (item.style & WS_CHILD)) widget->hide();
  return control;
}

}  // namespace ui
