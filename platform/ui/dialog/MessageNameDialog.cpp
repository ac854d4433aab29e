#include "platform/ui/dialog/MessageNameDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/Text.h"
#include "platform/ui/dialog/ModalParent.h"

int CMessageNameDialog::DoModal() {
  QWidget* parent = ui::ModalParent(m_pOwner);
  QDialog dialog(parent);
  // Tests find the dialog by this name (platform/testing).
  dialog.setObjectName(QStringLiteral("MessageNameDialog"));
  dialog.setWindowTitle(ui::ToQString(m_strCaption.view()));
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

  auto* field = new QLineEdit(ui::ToQString(m_strName.view()), &dialog);
  field->setAccessibleName(QStringLiteral("Name"));
  auto* form = new QFormLayout(&dialog);
  auto* label = new QLabel(QStringLiteral("&Name:"), &dialog);
  label->setBuddy(field);
  form->addRow(label, field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // A name of blanks alone would be an item no one can tell from a gap.
  const auto allow = [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); };
  allow(field->text());
  QObject::connect(field, &QLineEdit::textChanged, ok, allow);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();

  if (dialog.exec() != QDialog::Accepted || field->text().trimmed().isEmpty()) return IDCANCEL;
  m_strName = CString(std::u16string(ui::ToView(field->text())));
  return IDOK;
}
