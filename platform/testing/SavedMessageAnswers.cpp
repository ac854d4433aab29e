// The saved messages' dialogs answered for tests: read, typed into and pressed from inside each
// dialog's own loop, as a person would.
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/testing/DialogAnswerer.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Window.h"

namespace testing_support {
namespace {

// Lets a test drive the saved messages' dialogs through handlers it supplies. Each Set function
// gives its handler to the answerer of that kind, whose answer function checks the dialog's object
// name, reads the widgets, calls the handler and carries out its reply. The list dialog differs:
// its handler receives a Steps object and works the list itself while the dialog is open. A
// handler may close or destroy the dialog, so a QPointer tracks it and is tested again before the
// widgets are touched. The last two functions need no handler and send events straight to the
// widget behind a window handle.
QString Plain(const QString& text) { return QString(text).remove(u'&'); }

// Matches the text with its "&" removed, so "Hex" finds a box labelled "&Hex"; null when none
// matches.
QCheckBox* Box(QDialog& dialog, const char* text) {
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
    if (Plain(box->text()) == QLatin1String(text)) return box;
  }
  return nullptr;
}

// Any value but IDOK means Cancel. A missing or disabled button rejects the dialog instead, so its
// loop cannot be left waiting. An enabled OK that the dialog turns down leaves it open, which
// AnswerText's loop relies on.
void PressButton(QDialog& dialog, int button) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  QPushButton* pressed =
      buttons ? buttons->button(button == IDOK ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
  if (pressed && pressed->isEnabled()) {
    pressed->click();
  } else {
    dialog.reject();
  }
}

void AnswerName(const QPointer<QDialog>& dialog, const MessageNameHandler& handler) {
  if (dialog->objectName() != QLatin1String("MessageNameDialog")) return;
  auto* field = dialog->findChild<QLineEdit*>();
  const std::string answer = handler(field ? field->text().toStdString() : std::string());
  // The field is a child of the dialog, so it must not be touched once the handler has caused the
  // dialog to be destroyed.
  if (!dialog) return;
  // An empty answer stands for Cancel, so a handler cannot use it to submit an empty name.
  if (answer.empty() || !field) {
    dialog->reject();
    return;
  }
  // Selecting first makes the insert replace the old name; otherwise the answer would be added at
  // the cursor.
  field->selectAll();
  field->insert(QString::fromStdString(answer));
  PressButton(*dialog, IDOK);
}

void AnswerText(const QPointer<QDialog>& dialog, const SavedMessageTextHandler& handler) {
  if (dialog->objectName() != QLatin1String("SavedMessageTextDialog")) return;
  auto* field = dialog->findChild<QLineEdit*>();
  auto* ending = dialog->findChild<QComboBox*>();
  QCheckBox* hex = Box(*dialog, "Hex");
  QCheckBox* escapes = Box(*dialog, "Escapes");
  // All four widgets are needed; lacking one, the handler is not called and the dialog stays open.
  if (!field || !ending || !hex || !escapes) return;
  // A text refused leaves the box open, and the handler is asked again.
  while (dialog && dialog->isVisible()) {
    // Read afresh each round, so after a refusal the handler sees its own refused text. It must in
    // the end cancel or give a text the dialog accepts, or the loop goes on.
    SavedMessageTextAnswer shown{field->text().toStdString(), hex->isChecked(), escapes->isChecked(),
                                 ending->currentText().toStdString(), IDOK};
    const SavedMessageTextAnswer answer = handler(shown);
    if (!dialog) return;
    field->selectAll();
    field->insert(QString::fromStdString(answer.text));
    hex->setChecked(answer.hex);
    // Tested after Hex is set, so if that changes whether Escapes is enabled, the new state
    // counts. A disabled box keeps its check.
    if (escapes->isEnabled()) escapes->setChecked(answer.escapes);
    ending->setCurrentText(QString::fromStdString(answer.lineEnding));
    PressButton(*dialog, answer.button);
  }
}

// Does nothing, or reports empty or false, once the dialog is gone. The object lives only for the
// handler's call, so the handler must not keep a reference to it.
class Steps : public SavedMessagesSteps {
 public:
  explicit Steps(QDialog& dialog) : m_dialog(&dialog) {}

  std::vector<std::vector<std::string>> Rows() const override {
    std::vector<std::vector<std::string>> rows;
    QTreeWidget* list = List();
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
      std::vector<std::string> row;
      for (int column = 0; column < list->columnCount(); ++column) {
        row.push_back(list->topLevelItem(i)->text(column).toStdString());
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  void Select(int row) override {
    // A row outside the list gives a null item, which leaves no row current.
    if (QTreeWidget* list = List()) list->setCurrentItem(list->topLevelItem(row));
  }

  bool Press(const std::string& text) override {
    QPushButton* button = Button(text);
    if (!button || !button->isEnabled()) return false;
    // Returns after the button's slots have run; if they open another dialog in its own loop, that
    // one has to be answered first.
    button->click();
    return true;
  }

  bool Enabled(const std::string& text) const override {
    QPushButton* button = Button(text);
    return button && button->isEnabled();
  }

  bool BytesInFixedFont() const override {
    QTreeWidget* list = List();
    // Judged by column 1 of the first row alone, and false for an empty list. QFontInfo reports
    // the font really used, not merely the one asked for.
    return list && list->topLevelItemCount() > 0 && QFontInfo(list->topLevelItem(0)->font(1)).fixedPitch();
  }

  bool Open() const { return m_dialog && m_dialog->isVisible(); }
  void Close() {
    if (Open()) m_dialog->reject();
  }

 private:
  QTreeWidget* List() const { return m_dialog ? m_dialog->findChild<QTreeWidget*>() : nullptr; }
  QPushButton* Button(const std::string& text) const {
    if (!m_dialog) return nullptr;
    for (QPushButton* button : m_dialog->findChildren<QPushButton*>()) {
      if (Plain(button->text()) == QString::fromStdString(text)) return button;
    }
    return nullptr;
  }

  QPointer<QDialog> m_dialog;
};

void AnswerSavedMessages(const QPointer<QDialog>& dialog, const SavedMessagesHandler& handler) {
  if (dialog->objectName() != QLatin1String("SavedMessagesDialog")) return;
  Steps steps(*dialog);
  handler(steps);
  // Ends the dialog's loop even when the handler left it open; one already closed or destroyed is
  // left alone.
  steps.Close();
}

// The static is one per handler type, and the answer function counts only on the first call for
// that type. Two dialog kinds sharing a handler type would therefore share the first one's answer
// function.
template <class Handler>
DialogAnswerer<QDialog, Handler>& AnswererOf(typename DialogAnswerer<QDialog, Handler>::AnswerFunction answer) {
  // One for each kind, living until the process ends, like the application object it filters for.
  static auto* answerer = new DialogAnswerer<QDialog, Handler>(answer);
  return *answerer;
}

}  // namespace

void SetMessageNameHandler(MessageNameHandler handler) {
  AnswererOf<MessageNameHandler>(AnswerName).SetHandler(std::move(handler));
}

void SetSavedMessageTextHandler(SavedMessageTextHandler handler) {
  AnswererOf<SavedMessageTextHandler>(AnswerText).SetHandler(std::move(handler));
}

void SetSavedMessagesHandler(SavedMessagesHandler handler) {
  AnswererOf<SavedMessagesHandler>(AnswerSavedMessages).SetHandler(std::move(handler));
}

std::vector<std::string> SubmenuAccessibleItems(HWND control, const std::string& submenu) {
  std::vector<std::string> items;
  ui::Window* found = ui::Lookup(control);
  QWidget* widget = found ? found->Widget() : nullptr;
  if (!widget) return items;
  const QPoint centre = widget->rect().center();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
  QApplication::sendEvent(widget, &request);
  QMenu* menu = nullptr;
  // The menu need not be open yet when sendEvent returns, so it is awaited for up to 2000 ms.
  PumpUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
  if (!menu) return items;
  for (QAction* action : menu->actions()) {
    QMenu* sub = action->menu();
    if (!sub || Plain(action->text()) != QString::fromStdString(submenu)) continue;
    // Its items' accessible objects exist once the submenu has laid them out.
    sub->ensurePolished();
    sub->adjustSize();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sub);
    for (int i = 0; list && i < list->childCount(); ++i) {
      QAccessibleInterface* item = list->child(i);
      if (!item || item->role() == QAccessible::Separator) continue;
      QString text = item->text(QAccessible::Name);
      const QString key = item->text(QAccessible::Accelerator);
      // Name and shortcut are joined by a tab: "Greeting" with "Alt+1" reads "Greeting\tAlt+1".
      if (!key.isEmpty()) text += u'\t' + key;
      items.push_back(text.toStdString());
    }
  }
  menu->close();
  return items;
}

void PressAltDigit(HWND window, int digit) {
  ui::Window* found = ui::Lookup(window);
  QWidget* widget = found ? found->Widget() : nullptr;
  if (!widget) return;
  QWidget* target = widget->window();
  if (QWidget* focus = target->focusWidget()) target = focus;
  // Digits follow one another in Qt's key codes, so 3 gives Qt::Key_3; digit must be 0 to 9.
  const int code = Qt::Key_0 + digit;
  const QString text = QString::number(digit);
  QPointer<QWidget> guard(target);
  QKeyEvent press(QEvent::KeyPress, code, Qt::AltModifier, text);
  QApplication::sendEvent(target, &press);
  // The key press may have destroyed its target, and then there is nothing to release the key on.
  if (!guard) return;
  QKeyEvent release(QEvent::KeyRelease, code, Qt::AltModifier, text);
  QApplication::sendEvent(guard, &release);
}

}  // namespace testing_support
