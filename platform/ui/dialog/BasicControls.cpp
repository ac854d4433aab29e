/*
 * Wraps a toolkit button, line edit and label as dialog controls. Each constructor hands its
 * widget to SetWidget, since Widget() is null until then. Window-text messages are left to
 * Control::Procedure, which comes back through Text and SetText; only the button answers a message
 * of its own.
 */
#include "platform/ui/dialog/BasicControls.h"

#include "platform/ui/WindowCalls.h"
#include "platform/ui/Text.h"

namespace ui {

ButtonControl::ButtonControl(const DialogItem& item, HWND dialog, QWidget* parent)
    : Control(item, dialog), m_button(new QPushButton(ToQString(item.text), parent)) {
  m_button->setAutoDefault(false);
  m_button->setDefault(false);
  SetWidget(m_button);
  const HWND self = Handle();
  const int id = item.id;
  // Handles, not pointers: a click that arrives after the dialog is gone reaches nothing.
  QObject::connect(m_button, &QPushButton::clicked, m_button, [dialog, self, id] {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), BN_CLICKED), reinterpret_cast<LPARAM>(self));
  });
}

LRESULT ButtonControl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BM_CLICK) {
    // click() emits clicked as a mouse press does, so BM_CLICK ends in the same WM_COMMAND to the
    // dialog; a disabled button ignores it.
    m_button->click();
    return 0;
  }
  return Control::Procedure(message, wParam, lParam);
}

EditControl::EditControl(const DialogItem& item, HWND dialog, QWidget* parent)
    : EditControl(item, dialog, new QLineEdit(ToQString(item.text), parent)) {}

EditControl::EditControl(const DialogItem& item, HWND dialog, QLineEdit* edit) : Control(item, dialog), m_edit(edit) {
  SetWidget(m_edit);
}

void EditControl::FocusAndSelect() {
  m_edit->setFocus(Qt::OtherFocusReason);
  m_edit->selectAll();
}

StaticControl::StaticControl(const DialogItem& item, HWND dialog, QWidget* parent)
    : Control(item, dialog), m_label(new QLabel(ToQString(item.text), parent)) {
  // Without this the label guesses the format, and text that looks like markup would be rendered
  // as rich text.
  m_label->setTextFormat(Qt::PlainText);
  m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_label->setFocusPolicy(Qt::NoFocus);
  SetWidget(m_label);
}

}  // namespace ui
