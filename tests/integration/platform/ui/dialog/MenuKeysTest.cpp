// Keys in a menu, a file dialog or a message box open over the dialog are theirs: Enter picks the
// menu's item and Escape closes just what is open, never the dialog underneath. Keys go where the
// toolkit sends a person's keys: to the open menu first, then to the window open over the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>

#include "platform/ui/Controls.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "tests/support/TestDialog.h"

namespace {

using testing_support::Key;
using testing_support::MenuOpen;

class MenuKeysTest : public OpenDialogTest {
 protected:
  void Press(Key key) { testing_support::PressKey(m_dialog.m_hWnd, key); }
  bool DialogOpen() const { return IsWindow(m_dialog.m_hWnd) && testing_support::IsVisible(m_dialog.m_hWnd); }
  QWidget* Widget(int id) const { return ui::Lookup(Item(id))->Widget(); }
  void Focus(int id) { Widget(id)->setFocus(Qt::OtherFocusReason); }
};

// Presses the key in whatever window opens over the dialog next, once it is open.
void PressInNextModalWindow(HWND dialog, Key key) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, dialog, key] {
    if (!QApplication::activeModalWidget()) return;
    poll->deleteLater();
    poll->stop();
    testing_support::PressKey(dialog, key);
  });
  poll->start(10);
}

TEST_F(MenuKeysTest, EnterPicksTheListMenusItemAndEscapeClosesOnlyTheMenu) {
  for (const char16_t* line : {u"first line", u"second line"})
    SendMessageW(Item(IDC_TEST_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  testing_support::SelectListRow(Item(IDC_TEST_LIST), 1);
  Focus(IDC_TEST_LIST);
  QApplication::clipboard()->setText(QStringLiteral("before"));

  Press(Key::ShiftF10);
  ASSERT_TRUE(MenuOpen());
  Press(Key::Escape);
  EXPECT_FALSE(MenuOpen());
  ASSERT_TRUE(DialogOpen()) << "Escape in the menu closed the dialog";

  Press(Key::ShiftF10);
  ASSERT_TRUE(MenuOpen());
  Press(Key::Down);  // onto "Copy"
  Press(Key::Enter);
  EXPECT_FALSE(MenuOpen());
  ASSERT_TRUE(DialogOpen()) << "Enter in the menu closed the dialog";
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("second line"));
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MenuKeysTest, ShiftF10OpensTheFieldsEditMenuWhoseKeysAreItsOwn) {
  const CString text(u"hello");
  SendMessageW(Item(IDC_TEST_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
  Focus(IDC_TEST_TEXT);
  qobject_cast<QLineEdit*>(Widget(IDC_TEST_TEXT))->selectAll();

  Press(Key::ShiftF10);
  ASSERT_TRUE(MenuOpen()) << "Shift+F10 opens the field's menu";
  Press(Key::Escape);
  EXPECT_FALSE(MenuOpen());
  ASSERT_TRUE(DialogOpen()) << "Escape in the field's menu closed the dialog";

  Press(Key::ShiftF10);
  ASSERT_TRUE(MenuOpen());
  Press(Key::Down);  // onto "Cut": Undo and Redo have nothing to do
  Press(Key::Enter);
  EXPECT_FALSE(MenuOpen());
  ASSERT_TRUE(DialogOpen()) << "Enter in the field's menu closed the dialog";
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
}

TEST_F(MenuKeysTest, EscapeInAFileDialogOrMessageBoxClosesOnlyThat) {
  testing_support::SetMessageBoxHandler(nullptr);
  testing_support::SetFileDialogHandler(nullptr);
  Focus(IDC_TEST_LIST);

  Press(Key::ShiftF10);
  ASSERT_TRUE(MenuOpen());
  Press(Key::Down);
  Press(Key::Down);
  Press(Key::Down);  // "Save As…"
  PressInNextModalWindow(m_dialog.m_hWnd, Key::Escape);
  Press(Key::Enter);  // returns once the file dialog is gone
  ASSERT_TRUE(DialogOpen()) << "Escape in the file dialog closed the dialog";

  PressInNextModalWindow(m_dialog.m_hWnd, Key::Escape);
  EXPECT_EQ(m_dialog.MessageBox(u"Anything", nullptr, MB_OK), IDOK);
  ASSERT_TRUE(DialogOpen()) << "Escape in the message box closed the dialog";
  EXPECT_FALSE(QApplication::activeModalWidget());
}

}  // namespace
