// Message boxes answered for tests: each real box the layer opens is read, handed to the test's
// handler, and closed with the button the handler names, from inside the box's own loop, as a
// person would. The shipped layer has no way in for this; the box itself is the interface.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/Testing.h"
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

class Answerer : public QObject {
 public:
  MessageBoxHandler handler;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(object) : nullptr;
    // Answered once the box's loop runs: closing it while it is being shown would leave the loop
    // waiting for good.
    if (box) QMetaObject::invokeMethod(this, [this, guard = QPointer<QMessageBox>(box)] { Answer(guard); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void Answer(const QPointer<QMessageBox>& box) {
    if (!box || !box->isVisible() || !handler) return;
    const MessageBoxRecord record{CString(std::u16string(ui::ToView(box->text()))),
                                  CString(std::u16string(ui::ToView(box->windowTitle()))),
                                  IconType(box->icon()) | ButtonsType(box->standardButtons()), OwnerOf(*box)};
    // A copy: the handler may replace itself while it runs.
    const MessageBoxHandler answer = handler;
    const int result = answer(record);
    if (!box) return;
    QAbstractButton* button = box->button(ButtonFor(result));
    if (!button) button = box->button(box->standardButtons() & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    if (button) button->click();
  }
};

Answerer& TheAnswerer() {
  // Lives until the process ends, like the application object it filters for.
  static auto* answerer = new Answerer;
  return *answerer;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  Answerer& answerer = TheAnswerer();
  answerer.handler = std::move(handler);
  if (answerer.handler) {
    qApp->installEventFilter(&answerer);
  } else {
    qApp->removeEventFilter(&answerer);
  }
}

}  // namespace testing_support
