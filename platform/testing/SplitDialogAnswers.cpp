// Split Into Messages dialogs answered for tests, and the Message windows read: from inside the
// dialog's own loop, as a person would fill it in.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/testing/DialogAnswerer.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/ListBoxControl.h"

namespace testing_support {
namespace {

// Answers the split dialog through a map of texts keyed by accessible name, and reads or presses
// the open Message windows. Shown collects the dialog's fields into the map, the handler returns
// the ones to change, and Fill writes each back under the same name before the button is pressed.
// Those names thus tie the tests to the widgets in both directions. Message windows have no
// handler: each call looks up the visible ones anew, and an index counts within that list.
std::string Name(const QWidget* widget) { return widget->accessibleName().toStdString(); }

SplitDialogAnswer Shown(QDialog& dialog) {
  SplitDialogAnswer shown;
  shown.fields["title"] = dialog.windowTitle().toStdString();
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    // Spin boxes and editable combo boxes hold a line edit of their own; skipping unnamed edits
    // keeps these from landing under an empty key.
    if (!edit->accessibleName().isEmpty()) shown.fields[Name(edit)] = edit->text().toStdString();
  }
  for (QSpinBox* number : dialog.findChildren<QSpinBox*>()) shown.fields[Name(number)] = number->text().toStdString();
  for (QComboBox* choice : dialog.findChildren<QComboBox*>()) shown.fields[Name(choice)] = choice->currentText().toStdString();
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) shown.fields[Name(box)] = box->isChecked() ? "true" : "false";
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    // Only labels given an accessible name are reported. They are read last, so a label sharing a
    // field's name would replace that field's text.
    if (!label->accessibleName().isEmpty()) shown.fields[Name(label)] = label->text().toStdString();
  }
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
  shown.fields["ok"] = ok && ok->isEnabled() ? "true" : "false";
  return shown;
}

// Tries every kind of widget and does not stop at the first match. A name that no widget bears is
// ignored without a sign, so a misspelt field leaves the dialog as it was.
void Fill(QDialog& dialog, const std::string& name, const std::string& value) {
  const QString text = QString::fromStdString(value);
  for (QSpinBox* number : dialog.findChildren<QSpinBox*>()) {
    if (Name(number) != name) continue;
    number->setFocus(Qt::OtherFocusReason);
    // Typing into the inner edit puts the text through the spin box's own validation, whereas
    // setValue would clamp it to the range.
    if (QLineEdit* edit = number->findChild<QLineEdit*>()) {
      edit->selectAll();
      edit->insert(text);
    }
  }
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (Name(edit) != name) continue;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    edit->insert(text);
  }
  for (QComboBox* choice : dialog.findChildren<QComboBox*>()) {
    if (Name(choice) == name) choice->setCurrentText(text);
  }
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
    // A click toggles, so it is made only when the state differs. Any value but "true" means
    // unchecked, "True" and "1" included.
    if (Name(box) == name && box->isChecked() != (value == "true")) box->click();
  }
}

void AnswerSplitDialog(const QPointer<QDialog>& dialog, const SplitDialogHandler& handler) {
  if (dialog->objectName() != QLatin1String("SplitDialog")) return;
  const SplitDialogAnswer answer = handler(Shown(*dialog));
  if (!dialog) return;
  // The map is sorted, so fields are filled in order of name, not of place: "Byte order" comes
  // before "Delimiter".
  for (const auto& [name, value] : answer.fields) Fill(*dialog, name, value);
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QPushButton* button =
      buttons ? buttons->button(answer.button == IDOK ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
  // Looked at after the filling, since the new values may have enabled or disabled OK.
  if (button && button->isEnabled()) {
    button->click();
  } else {
    // A refused OK leaves the dialog open for a person; a test gets its loop back.
    dialog->reject();
  }
}

DialogAnswerer<QDialog, SplitDialogHandler>& TheAnswerer() {
  // Lives until the process ends, like the application object it filters for.
  static auto* answerer = new DialogAnswerer<QDialog, SplitDialogHandler>(AnswerSplitDialog);
  return *answerer;
}

std::vector<QDialog*> OpenMessageWindows() {
  std::vector<QDialog*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    // A window that is closed but not yet destroyed is still among the top-level widgets; the
    // visibility test leaves it out.
    if (dialog && dialog->objectName() == QLatin1String("MessageWindow") && dialog->isVisible()) windows.push_back(dialog);
  }
  return windows;
}

}  // namespace

void SetSplitDialogHandler(SplitDialogHandler handler) { TheAnswerer().SetHandler(std::move(handler)); }

std::vector<MessageWindowRecord> MessageWindows() {
  std::vector<MessageWindowRecord> records;
  for (QDialog* window : OpenMessageWindows()) {
    MessageWindowRecord record;
    record.title = window->windowTitle().toStdString();
    for (QPlainTextEdit* text : window->findChildren<QPlainTextEdit*>()) {
      if (text->accessibleName() == QLatin1String("Message")) {
        record.text = text->toPlainText().toStdString();
        // Asks about the font really used, which can differ from the one requested when a family
        // is not installed.
        record.fixedPitch = QFontInfo(text->font()).fixedPitch();
      } else if (text->accessibleName() == QLatin1String("Dump")) {
        record.dump = text->toPlainText().toStdString();
      }
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->objectName() == QLatin1String("Length")) record.length = label->text().toStdString();
    }
    records.push_back(record);
  }
  return records;
}

void PressInMessageWindow(std::size_t index, const std::string& button) {
  const std::vector<QDialog*> windows = OpenMessageWindows();
  if (index >= windows.size()) return;
  // "Escape" is taken as the key before any button is looked at.
  if (button == "Escape") {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(windows[index], &press);
  } else {
    for (QPushButton* push : windows[index]->findChildren<QPushButton*>()) {
      // Compared with "&" kept, so a button labelled "&Copy" would not answer to "Copy".
      if (push->text() == QString::fromStdString(button)) push->click();
    }
  }
  // Gives events posted by the press a turn before the caller reads the windows again.
  PumpFor(0);
}

bool ListRowFixedPitch(HWND list, int index) {
  ui::Window* window = ui::Lookup(list);
  auto* control = dynamic_cast<ui::ListBoxControl*>(window);
  // Covers both an unknown handle and a window of another kind, as the cast of a null pointer is
  // null too.
  if (!control) return false;
  control->Sync();
  const QVariant font = control->View()->model()->index(index, 0).data(Qt::FontRole);
  // A row for which the model gives no font counts as not fixed, whatever font the view itself
  // has.
  return font.isValid() && QFontInfo(font.value<QFont>()).fixedPitch();
}

}  // namespace testing_support
