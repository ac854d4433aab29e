// File dialogs answered for tests and benchmarks: each real dialog the layer opens gets the
// handler's path and is closed from inside its own loop, as a person types a name and presses
// Save. The shipped layer has no way in for this; the dialog itself is the interface.
#include <QFileDialog>

#include "platform/testing/Testing.h"
#include "platform/testing/DialogAnswerer.h"

namespace testing_support {
namespace {

// The path the handler gives is typed as the file's name and Save pressed; an empty one cancels.
void AnswerFileDialog(const QPointer<QFileDialog>& dialog, const FileDialogHandler& handler) {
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

DialogAnswerer<QFileDialog, FileDialogHandler>& TheAnswerer() {
  // Lives until the process ends, like the application object it filters for.
  static auto* answerer = new DialogAnswerer<QFileDialog, FileDialogHandler>(AnswerFileDialog);
  return *answerer;
}

}  // namespace

void SetFileDialogHandler(FileDialogHandler handler) { TheAnswerer().SetHandler(std::move(handler)); }

}  // namespace testing_support
