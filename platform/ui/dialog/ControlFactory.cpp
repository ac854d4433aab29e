/*
 * Chooses the control class from the item's kind, and for an edit field from its style too, then
 * places the widget which that class made. The caller owns the returned control.
 */
#include "platform/ui/dialog/ControlFactory.h"

#include "platform/ui/dialog/BasicControls.h"
#include "platform/ui/dialog/IpAddressControl.h"
#include "platform/ui/lists/ListBoxControl.h"
#include "platform/ui/sendfield/SendFieldControl.h"

namespace ui {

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
  // Needs a case above for the item's kind: control stays null until one builds it.
  QWidget* widget = control->Widget();
  widget->setGeometry(geometry);
  // An explicit hide keeps the widget hidden when its parent is shown. An item with neither style
  // is left to appear with the dialog.
  if (!(item.style & WS_VISIBLE) && (item.style & WS_CHILD)) widget->hide();
  return control;
}

}  // namespace ui
