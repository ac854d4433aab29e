// TLS Settings dialogs answered for tests: what the fields show is read, the handler's texts
// typed over them and its button pressed, from inside the dialog's own loop, as a person would.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/testing/DialogAnswerer.h"
#include "platform/testing/Testing.h"

namespace testing_support {
namespace {

std::string Plain(QString text) { return text.remove(u'&').toStdString(); }

void AnswerTlsSettings(const QPointer<QDialog>& dialog, const TlsSettingsHandler& handler) {
  // Every dialog passes by here; only the TLS Settings dialog is this handler's.
  if (dialog->objectName() != QLatin1String("TlsSettingsDialog")) return;
  TlsSettingsAnswer shown;
  for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) shown.fields[Plain(field->accessibleName())] = field->text().toStdString();
  for (QCheckBox* check : dialog->findChildren<QCheckBox*>()) shown.checks[Plain(check->text())] = check->isChecked();
  const TlsSettingsAnswer answer = handler(shown);
  if (!dialog) return;
  for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
    const auto typed = answer.fields.find(Plain(field->accessibleName()));
    if (typed == answer.fields.end()) continue;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    field->insert(QString::fromStdString(typed->second));
  }
  for (QCheckBox* check : dialog->findChildren<QCheckBox*>()) {
    const auto set = answer.checks.find(Plain(check->text()));
    if (set != answer.checks.end() && check->isChecked() != set->second) check->click();
  }
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  if (!buttons) return;
  buttons->button(answer.button == IDOK ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  if (dialog && dialog->isVisible()) buttons->button(QDialogButtonBox::Cancel)->click();
}

DialogAnswerer<QDialog, TlsSettingsHandler>& TheAnswerer() {
  // Lives until the process ends, like the application object it filters for.
  static auto* answerer = new DialogAnswerer<QDialog, TlsSettingsHandler>(AnswerTlsSettings);
  return *answerer;
}

}  // namespace

void SetTlsSettingsHandler(TlsSettingsHandler handler) { TheAnswerer().SetHandler(std::move(handler)); }

}  // namespace testing_support
