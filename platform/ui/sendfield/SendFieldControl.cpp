// The send field: history on Up and Down, and the send settings in its context menu.
#include "platform/ui/sendfield/SendFieldControl.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "platform/ui/WindowCalls.h"
#include "platform/ui/sendfield/SavedMessageMenu.h"
#include "platform/ui/sendfield/SavedMessagesMenu.h"
#include "platform/ui/sendfield/SendField.h"
#include "platform/ui/sendfield/SendFieldState.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// The line edit of a send field: hands Up, Down and the context menu to its control.
class SendLineEdit : public QLineEdit {
 public:
  SendLineEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}
  void SetControl(SendFieldControl* control) { m_control = control; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The keypad flag is masked out, so arrows that carry it still count as plain. With Shift,
    // Ctrl or Alt the key goes on to QLineEdit.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
      m_control->Recall(event->key() == Qt::Key_Up);
      // Accepted whatever Recall returns: at the end of the history the key does nothing rather
      // than falling through to other handling.
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = m_control->CreateContextMenu();
    // popup returns at once, so the menu has to outlive this function; it deletes itself on
    // closing, and each opening builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
  }

 private:
  SendFieldControl* m_control = nullptr;
};

struct EndingItem {
  const char* text;
  LineEnding ending;
};

constexpr EndingItem kEndingItems[] = {
    {"None", LineEnding::None},
    {"LF", LineEnding::Lf},
    {"CR LF", LineEnding::CrLf},
    {"CR", LineEnding::Cr},
};

}  // namespace

SendFieldControl::SendFieldControl(const DialogItem& item, HWND dialog, QWidget* parent)
    : EditControl(item, dialog, new SendLineEdit(ToQString(item.text), parent)) {
  // The edit has to exist before the base class is constructed, so it gets its way back to this
  // control only here. Its event handlers use that pointer without a null check, so this must come
  // before any event reaches the edit.
  static_cast<SendLineEdit*>(Edit())->SetControl(this);
}

// Builds a new menu on each call from the state at that moment; the caller has to see to its
// deletion.
QMenu* SendFieldControl::CreateContextMenu() {
  QMenu* menu = Edit()->createStandardContextMenu();
  menu->addSeparator();
  AddSavedMessagesGroup(*menu);
  menu->addSeparator();
  SendFieldState& state = SendFieldState::Get();
  // A copy of what applies now, overrides for the run included, so the marks can differ from what
  // the settings file holds.
  const SendSettings settings = state.Settings();

  QMenu* endings = menu->addMenu(QStringLiteral("Line Ending"));
  // An action group is exclusive by default, so one ending is marked at a time.
  auto* group = new QActionGroup(endings);
  for (const EndingItem& item : kEndingItems) {
    QAction* action = endings->addAction(QString::fromLatin1(item.text));
    action->setCheckable(true);
    action->setChecked(settings.lineEnding == item.ending);
    group->addAction(action);
    const LineEnding ending = item.ending;
    QObject::connect(action, &QAction::triggered, action, [ending] { SendFieldState::Get().ChooseLineEnding(ending); });
  }

  QAction* escapes = menu->addAction(QStringLiteral("Escapes"));
  escapes->setCheckable(true);
  escapes->setChecked(settings.escapes);
  // Connected after setChecked, and the order matters: toggled also fires for changes made in
  // code. Connected earlier, merely opening the menu with Escapes on would save it, turning a
  // choice for this run into a remembered one. Hex and Enter Sends below follow the same order.
  QObject::connect(escapes, &QAction::toggled, escapes, [](bool on) { SendFieldState::Get().ChooseEscapes(on); });
  // The field's text is byte values then, so escapes have nothing to stand for.
  escapes->setEnabled(!settings.hex);

  QAction* hex = menu->addAction(QStringLiteral("Hex"));
  hex->setCheckable(true);
  hex->setChecked(settings.hex);
  QObject::connect(hex, &QAction::toggled, hex, [](bool on) { SendFieldState::Get().ChooseHex(on); });

  QAction* enterSends = menu->addAction(QStringLiteral("Enter Sends"));
  enterSends->setCheckable(true);
  enterSends->setChecked(settings.enterSends);
  QObject::connect(enterSends, &QAction::toggled, enterSends,
                   [](bool on) { SendFieldState::Get().ChooseEnterSends(on); });

  // Posted, as a menu's command is: the dialog it opens comes once the menu has gone.
  menu->addAction(QStringLiteral("Repeat Send\u2026"), [dialog = Dialog()] {
    // The high word of 0 is what a menu command carries in WM_COMMAND. The lambda holds the
    // dialog's handle, not this control, so it does not depend on the control when it runs.
    QTimer::singleShot(0, [dialog] { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_REPEAT_SEND, 0), 0); });
  });
  return menu;
}

void SendFieldControl::AddSavedMessagesGroup(QMenu& menu) {
  // The submenu adds itself to the menu given as its parent, so the returned pointer is not
  // needed.
  SavedMessagesMenu::Get().CreateSubmenu(&menu, Dialog());
  // Posted, as a menu's command is: the dialog each opens comes once the menu has gone.
  menu.addAction(QStringLiteral("Save Message\u2026"), [dialog = Dialog()] {
    QTimer::singleShot(0, [dialog] { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_SAVE_MESSAGE, 0), 0); });
  });
  menu.addAction(QStringLiteral("Edit Saved Messages\u2026"), [dialog = Dialog()] {
    QTimer::singleShot(0, [dialog] { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_EDIT_SAVED_MESSAGES, 0), 0); });
  });
}

bool SendFieldControl::Recall(bool up) {
  SendHistory& history = SendFieldState::Get().History();
  // Up hands over the field's text because the walk may start here and must be able to give it
  // back; Down only moves within a walk. The first recall of a run also reads the history file.
  const std::optional<std::u16string> text = up ? history.Up(ToView(Edit()->text())) : history.Down();
  if (!text) return false;
  // setText puts the cursor at the end, ready for the recalled text to be extended.
  Edit()->setText(ToQString(*text));
  return true;
}

}  // namespace ui
