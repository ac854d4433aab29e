// Message boxes answered for tests: each real box the layer opens is read, handed to the test's
// handler, and closed with the button the handler names, from inside the box's own loop, as a
// person would. The shipped layer has no way in for this; the box itself is the interface.
#include <QMessageBox>
#include <QPushButton>

#include "platform/testing/Testing.h"
#include "platform/testing/DialogAnswerer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"

namespace testing_support {
namespace {

constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

UINT IconType(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical: return MB_ICONSTOP;
    case QMessageBox::Question: return MB_ICONQUESTION;
    case QMessageBox::Warning: return MB_ICONEXCLAMATION;
    case QMessageBox::Information: return MB_ICONINFORMATION;
    default: return 0;
  }
}

UINT ButtonsType(QMessageBox::StandardButtons buttons) {
  if (buttons == (QMessageBox::Ok | QMessageBox::Cancel)) return 0x01;
  if (buttons == (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) return 0x03;
  if (buttons == (QMessageBox::Yes | QMessageBox::No)) return 0x04;
  return MB_OK;
}

QMessageBox::StandardButton ButtonFor(int answer) {
  switch (answer) {
    case IDCANCEL: return QMessageBox::Cancel;
    case kIdYes: return QMessageBox::Yes;
    case kIdNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

HWND OwnerOf(const QMessageBox& box) {
  const ui::Window* owner = box.parentWidget() ? ui::WindowOfWidget(box.parentWidget()->window()) : nullptr;
  return owner ? owner->Handle() : nullptr;
}

// The handler reads the box and names the button to press; one the box lacks presses its Cancel,
// or else its OK.
void AnswerMessageBox(const QPointer<QMessageBox>& box, const MessageBoxHandler& handler) {
  const MessageBoxRecord record{CString(std::u16string(ui::ToView(box->text()))),
                                CString(std::u16string(ui::ToView(box->windowTitle()))),
                                IconType(box->icon()) | ButtonsType(box->standardButtons()), OwnerOf(*box)};
  const int result = handler(record);
  if (!box) return;
  QAbstractButton* button = box->button(ButtonFor(result));
  if (!button) button = box->button(box->standardButtons() & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
  if (button) button->click();
}

DialogAnswerer<QMessageBox, MessageBoxHandler>& TheAnswerer() {
  // Lives until the process ends, like the application object it filters for.
  static auto* answerer = new DialogAnswerer<QMessageBox, MessageBoxHandler>(AnswerMessageBox);
  return *answerer;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { TheAnswerer().SetHandler(std::move(handler)); }

}  // namespace testing_support
