// File dialogs answered for tests and benchmarks: each real dialog the layer opens gets the
// handler's path and is closed from inside its own loop, as a person types a name and presses
// Save. The shipped layer has no way in for this; the dialog itself is the interface.
#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include "platform/Testing.h"

namespace testing_support {
namespace {

class FileAnswerer : public QObject {
 public:
  FileDialogHandler handler;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* dialog = event->type() == QEvent::Show ? qobject_cast<QFileDialog*>(object) : nullptr;
    // Answered once the dialog's loop runs, as message boxes are.
    if (dialog) QMetaObject::invokeMethod(this, [this, guard = QPointer<QFileDialog>(dialog)] { Answer(guard); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void Answer(const QPointer<QFileDialog>& dialog) {
    if (!dialog || !dialog->isVisible() || !handler) return;
    const std::string path = handler();
    if (!dialog) return;
    if (path.empty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(QString::fromStdString(path));
    // QDialog's own done(): the file dialog's accept() would first ask whether to replace a file
    // that is there, which the test has chosen already.
    dialog->QDialog::done(QDialog::Accepted);
  }
};

FileAnswerer& TheAnswerer() {
  static auto* answerer = new FileAnswerer;
  return *answerer;
}

}  // namespace

void SetFileDialogHandler(FileDialogHandler handler) {
  FileAnswerer& answerer = TheAnswerer();
  answerer.handler = std::move(handler);
  if (answerer.handler) {
    qApp->installEventFilter(&answerer);
  } else {
    qApp->removeEventFilter(&answerer);
  }
}

}  // namespace testing_support
