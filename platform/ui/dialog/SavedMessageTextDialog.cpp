/*
 * Edits a saved message's text together with its hex, escapes and line ending choices. DoModal
 * fills the fields from the members, and pressing OK copies the fields into two locals, typed and
 * chosen, and puts them to the caller's check. A refusal is shown in a box and the dialog stays
 * open; an empty one closes it, and only then do the locals reach the members.
 */
#include "platform/ui/dialog/SavedMessageTextDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <iterator>

#include "platform/ui/Text.h"
#include "platform/ui/dialog/MessageBoxes.h"
#include "platform/ui/dialog/ModalParent.h"

namespace {

// The send field's menu's names, in its order.
constexpr struct {
  const char* text;
  // The combo box is filled in this order, so its index is also the index into this table.
  LineEnding ending;
} kEndings[] = {{"None", LineEnding::None}, {"LF", LineEnding::Lf}, {"CR LF", LineEnding::CrLf}, {"CR", LineEnding::Cr}};

// The refusal in a box of the application's, over this dialog, as Send shows it (no icon).
void Refuse(QWidget* over, const CString& refusal) {
  QMessageBox box(QMessageBox::NoIcon, ui::ToQString(ui::ApplicationName().view()), ui::ToQString(refusal.view()),
                  QMessageBox::Ok, over);
  box.setWindowModality(Qt::WindowModal);
  box.exec();
}

}  // namespace

int CSavedMessageTextDialog::DoModal() {
  QWidget* parent = ui::ModalParent(m_pOwner);
  QDialog dialog(parent);
  // Tests find the dialog by this name (platform/testing).
  dialog.setObjectName(QStringLiteral("SavedMessageTextDialog"));
  dialog.setWindowTitle(QStringLiteral("Edit Saved Message"));
  // Without a parent window to block, the dialog is modal to the whole application.
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

  auto* text = new QLineEdit(ui::ToQString(m_strText.view()), &dialog);
  text->setAccessibleName(QStringLiteral("Text"));
  // Measured in characters, so the field has room for about 48 of them whatever the font size.
  text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 48);
  auto* hex = new QCheckBox(QStringLiteral("&Hex"), &dialog);
  hex->setChecked(m_choices.hex);
  auto* escapes = new QCheckBox(QStringLiteral("&Escapes"), &dialog);
  escapes->setChecked(m_choices.escapes);
  // As in the send field's menu: hex text is byte values, which escapes have nothing to stand for.
  escapes->setEnabled(!m_choices.hex);
  // Only the enabled state changes. The tick stays, so turning Hex off again brings back the
  // earlier Escapes choice.
  QObject::connect(hex, &QCheckBox::toggled, escapes, [escapes](bool on) { escapes->setEnabled(!on); });
  auto* ending = new QComboBox(&dialog);
  ending->setAccessibleName(QStringLiteral("Line Ending"));
  for (const auto& item : kEndings) {
    ending->addItem(QString::fromLatin1(item.text));
    // The entry just added is the last, so CR LF, the third, gives index 2. If none matches, the
    // combo box stays on its first entry, None.
    if (item.ending == m_choices.lineEnding) ending->setCurrentIndex(ending->count() - 1);
  }

  auto* form = new QFormLayout(&dialog);
  auto* textLabel = new QLabel(QStringLiteral("&Text:"), &dialog);
  textLabel->setBuddy(text);
  form->addRow(textLabel, text);
  form->addRow(hex);
  form->addRow(escapes);
  auto* endingLabel = new QLabel(QStringLiteral("&Line Ending:"), &dialog);
  endingLabel->setBuddy(ending);
  form->addRow(endingLabel, ending);

  CString typed;
  // Starts as a copy of m_choices, so a setting with no field here passes through unchanged.
  SendSettings chosen = m_choices;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    typed = CString(std::u16string(ui::ToView(text->text())));
    chosen.hex = hex->isChecked();
    // Read even while the box is disabled, so hex and escapes can both be true in the result.
    chosen.escapes = escapes->isChecked();
    // A combo box with nothing chosen reports -1, which is taken as None.
    chosen.lineEnding = kEndings[std::max(ending->currentIndex(), 0)].ending;
    // The check is optional: without one the refusal is empty and any text is accepted.
    const CString refusal = m_check ? m_check(typed, chosen) : CString();
    if (refusal.IsEmpty()) {
      dialog.accept();
      return;
    }
    Refuse(&dialog, refusal);
    text->setFocus(Qt::OtherFocusReason);
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  text->setFocus(Qt::OtherFocusReason);

  // After a refusal followed by Cancel, typed and chosen hold the refused values, but this return
  // keeps them out of the members.
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  m_strText = typed;
  m_choices = chosen;
  return IDOK;
}
