// Repeat Send dialogs answered for tests: the fields are read, the handler's texts typed over
// them and its button pressed, from inside the dialog's own loop, as a person would.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/testing/DialogAnswerer.h"
#include "platform/testing/Testing.h"

namespace testing_support {
namespace {

QSpinBox* Field(QDialog& dialog, const char* name) {
  for (QSpinBox* field : dialog.findChildren<QSpinBox*>()) {
    if (field->accessibleName() == QLatin1String(name)) return field;
  }
  return nullptr;
}

void TypeOver(QSpinBox* field, const std::string& text) {
  if (!field || text.empty()) return;
  field->setFocus(Qt::OtherFocusReason);
  QLineEdit* edit = field->findChild<QLineEdit*>();  // the spin box keeps its own edit protected
  if (!edit) return;
  edit->selectAll();
  edit->insert(QString::fromStdString(text));
}

void AnswerRepeatSend(const QPointer<QDialog>& dialog, const RepeatSendHandler& handler) {
  // Every dialog passes by here; only the Repeat Send dialog is this handler's.
  if (dialog->objectName() != QLatin1String("RepeatSendDialog")) return;
  QSpinBox* every = Field(*dialog, "Every (ms)");
  QSpinBox* times = Field(*dialog, "Times");
  RepeatSendAnswer shown;
  shown.every = every ? every->text().toStdString() : std::string();
  shown.times = times ? times->text().toStdString() : std::string();
  const RepeatSendAnswer answer = handler(shown);
  if (!dialog) return;
  TypeOver(every, answer.every);
  TypeOver(times, answer.times);
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QPushButton* button =
      buttons ? buttons->button(answer.button == IDOK ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
  if (button) button->click();
}

DialogAnswerer<QDialog, RepeatSendHandler>& TheAnswerer() {
  // Lives until the process ends, like the application object it filters for.
  static auto* answerer = new DialogAnswerer<QDialog, RepeatSendHandler>(AnswerRepeatSend);
  return *answerer;
}

}  // namespace

void SetRepeatSendHandler(RepeatSendHandler handler) { TheAnswerer().SetHandler(std::move(handler)); }

}  // namespace testing_support
