// The sorted list as a person meets it: clicks and keys while a batch of lines is still on its
// way to the view, row objects that assistive technology holds, and Copy, Copy All and Save As.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "platform/ui/lists/ListBoxControl.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "tests/support/TestDialog.h"

namespace {

// Acts on the list's view as a user would, with synthetic mouse, key and menu events, and checks
// what the list, the clipboard or a saved file holds afterwards. Added lines reach the view in
// batches, so the view's rows and the list's indexes can differ until Sync brings them together.
// The tests use that gap on purpose: DrawnRow answers for the view, Selected for the list. Events
// are delivered directly, without a turn of the event loop, so a pending batch is still pending
// when a click or key arrives.
class ListBoxViewTest : public OpenDialogTest {
 protected:
  // A handler may refer to a local variable of the test body, which is gone by now, so it is
  // removed before the dialog is torn down.
  void TearDown() override {
    testing_support::SetFileDialogHandler(nullptr);
    OpenDialogTest::TearDown();
  }

  CListBox& List() { return m_dialog.m_list; }
  // Found through the window handle, so the dialog's list window must exist when this is called.
  ui::ListBoxControl& Control() { return *dynamic_cast<ui::ListBoxControl*>(ui::Lookup(List().m_hWnd)); }
  QListView* View() { return Control().View(); }
  QMenu* Menu() { return Control().Commands().Menu(); }

  void Add(const std::u16string& line) {
    SendMessageW(List().m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  // The marker for no selection keeps index -1 away from GetText and makes a failed comparison
  // readable.
  std::u16string Selected() {
    const int index = List().GetCurSel();
    if (index < 0) return u"(none)";
    CString text;
    List().GetText(index, text);
    return text.str();
  }
  // The row of the view that draws the line, as a person sees it.
  int DrawnRow(const std::u16string& line) {
    // Searches the view's model, not the list, so the row may be out of date until Sync. With
    // equal lines the first one wins, and -1 means that the view does not have the line yet.
    QAbstractItemModel* model = View()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->data(model->index(row, 0)).toString() == ui::ToQString(std::u16string_view(line))) return row;
    }
    return -1;
  }
  void Click(int row, Qt::MouseButton button = Qt::LeftButton) {
    // Aims at the middle of the row as now laid out. The position is in viewport coordinates,
    // which is why the events go to the viewport and not to the view.
    const QPoint at = View()->visualRect(View()->model()->index(row, 0)).center();
    const QPoint global = View()->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(View()->viewport(), &press);
    // No button is down any more once the release is reported, so the set of held buttons is
    // empty.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View()->viewport(), &release);
  }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(View(), &press);
  }
  // Opens the menu with a keyboard request, then triggers the action with the given text directly
  // instead of clicking it. A disabled action does nothing when triggered. A failed check in here
  // ends this helper but not the test that called it.
  void ChooseFromMenu(const char* item) {
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2), View()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(View(), &request);
    ASSERT_TRUE(Menu()->isVisible());
    for (QAction* action : Menu()->actions()) {
      if (action->text() == QString::fromUtf8(item)) {
        // Closed before the action runs, so the popup is not left open over a dialog or message
        // box that the action may bring up.
        Menu()->close();
        action->trigger();
        return;
      }
    }
    FAIL() << "no item " << item;
  }
};

TEST_F(ListBoxViewTest, EachControlCharacterIsDrawnAsAMarkOfItsOwn) {
  // Lines that differ only in one control character; the toolkit's own text of a row would turn
  // a line feed into a line separator, and draw a tab as a gap.
  const std::u16string lines[] = {u"x", u"x\t", u"x\n", u"x\r", u"x\u2028"};
  for (const std::u16string& line : lines) Add(line);
  // Without this the rows might not be in the view yet, and DrawnRow would return -1.
  Control().Sync();
  // Sets a known size, with the aim that all five rows lie inside the grabbed picture.
  View()->resize(400, 200);
  const QImage shown = View()->viewport()->grab().toImage();
  QList<QImage> rows;
  // The pictures are collected in the order of the array, not of the rows on screen, so the
  // numbers in a failure message are indexes into lines.
  for (const std::u16string& line : lines) {
    const QRect row = View()->visualRect(View()->model()->index(DrawnRow(line), 0));
    rows << shown.copy(row);
  }
  for (int i = 0; i < rows.size(); ++i) {
    for (int j = i + 1; j < rows.size(); ++j) {
      EXPECT_NE(rows[i], rows[j]) << "rows " << i << " and " << j << " are drawn alike";
    }
  }
}

TEST_F(ListBoxViewTest, AClickOrKeySelectsTheLineDrawnThereWhileABatchIsPending) {
  for (int i = 10; i < 20; ++i) Add(u"line " + FromUtf8(std::to_string(i)));
  Control().Sync();
  const int row = DrawnRow(u"line 15");
  ASSERT_GE(row, 0);

  // Lines arrive above it (and one leaves) between the last repaint and the click.
  for (const char16_t* line : {u"line 00", u"line 01", u"line 02"}) Add(line);
  List().DeleteString(3);  // "line 10"
  Add(u"line 99");
  // The rest of the test depends on this: the view still draws the old ten rows while the list has
  // changed.
  ASSERT_EQ(View()->model()->rowCount(), 10) << "the batch is still pending";

  Click(row);
  EXPECT_EQ(Selected(), u"line 15");
  EXPECT_EQ(List().GetCurSel(), 7);

  // Shifts the list's indexes once more before the key, which must start from the selected line
  // and not from its old number.
  Add(u"line 03");
  Press(Qt::Key_Down);
  EXPECT_EQ(Selected(), u"line 16") << "the key moves to the row drawn below";
  Press(Qt::Key_Up);
  Press(Qt::Key_Up);
  EXPECT_EQ(Selected(), u"line 14");

  Control().Sync();
  EXPECT_EQ(View()->currentIndex().row(), DrawnRow(u"line 14")) << "the view shows the same line selected";
}

TEST_F(ListBoxViewTest, AHeldRowObjectKeepsItsLineWhileOthersComeAndGo) {
  for (const char16_t* line : {u"b", u"d", u"f", u"h"}) Add(line);
  Control().Sync();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(View());
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* held = list->child(DrawnRow(u"f"));
  ASSERT_NE(held, nullptr);
  // The id allows a later lookup that does not touch the pointer, which may be dead by then.
  const QAccessible::Id heldId = QAccessible::uniqueId(held);
  QAccessibleInterface* doomed = list->child(DrawnRow(u"h"));
  const QAccessible::Id doomedId = QAccessible::uniqueId(doomed);
  ASSERT_EQ(held->text(QAccessible::Name), QStringLiteral("f"));

  // The steps build on each other and are not undone. "f" starts at row 2 and moves as lines come
  // and go above it; its row object has to follow.
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"a line above", [&] { Add(u"a"); }},
      {"a line below", [&] { Add(u"z"); }},
      {"a line above and below in one batch", [&] { Add(u"c"); Add(u"y"); }},
      {"a deletion elsewhere", [&] { List().DeleteString(0); }},
      // Far more changes than a person makes, each in a place of its own, as a flood of varied
      // text brings them: still told one by one, never as a new list.
      {"a flood of lines above and below in one batch",
       [&] {
         for (int i = 0; i < 3000; ++i) {
           // 7919 shares no factor with 3000, so the remainders run through 0 to 2999 once each in
           // scattered order: 0, 1919, 838 and so on. No text repeats.
           const std::string number = std::to_string(i * 7919 % 3000);
           // Even rounds give "e" lines, which sort above "f", and odd rounds "g" lines, which
           // sort below it: 1500 on either side.
           Add(FromUtf8((i % 2 ? "g" : "e") + number));
         }
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // Called after the whole change, so the adds of one step reach the view together.
    Control().Sync();
    // The same pointer under the same id shows that the object was kept, not replaced by a new one
    // for the same line.
    EXPECT_EQ(QAccessible::accessibleInterface(heldId), held);
    EXPECT_TRUE(held->isValid());
    EXPECT_EQ(held->text(QAccessible::Name), QStringLiteral("f"));
    EXPECT_EQ(View()->model()->rowCount(), List().GetCount());
  }

  List().DeleteString(List().FindString(-1, u"h"));
  Control().Sync();
  // Looked up by id because the doomed pointer may no longer be used after its row is gone.
  QAccessibleInterface* removed = QAccessible::accessibleInterface(doomedId);
  EXPECT_TRUE(removed == nullptr || !removed->isValid()) << "only the removed row's object goes";
  EXPECT_TRUE(held->isValid());
  EXPECT_EQ(held->text(QAccessible::Name), QStringLiteral("f"));
}

TEST_F(ListBoxViewTest, CopyTakesTheSelectedLineAsItIsAndNothingWithoutOne) {
  // Sorted, the "a" line is at 0, "b" at 1 and "c" at 2. They hold line breaks, a tab and
  // characters beyond ASCII, which copying must not alter.
  for (const char16_t* line : {u"b\r\nsecond\u2028", u"a\tfirst", u"c \u00E9 \u4E2D \U0001F600"}) Add(line);
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A known text, so that a copy which wrongly emptied or replaced the clipboard would show.
  clipboard->setText(QStringLiteral("before"));

  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "nothing selected, nothing copied";
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), View()->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(View()->viewport(), &request);
  ASSERT_TRUE(Menu()->isVisible());
  QStringList items;
  for (const QAction* action : Menu()->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("Copy"), QStringLiteral("Copy All"), QStringLiteral("Save As\u2026")}));
  EXPECT_FALSE(Menu()->actions().front()->isEnabled()) << "Copy waits for a selection";
  Menu()->close();

  List().SetCurSel(1);
  // Brings the selection to the view before the events that follow.
  Control().Sync();
  Click(0, Qt::RightButton);
  EXPECT_EQ(List().GetCurSel(), 1) << "a right click leaves the selection";
  Menu()->close();
  Press(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(Menu()->isVisible()) << "Shift+F10 opens the menu too";
  EXPECT_TRUE(Menu()->actions().front()->isEnabled());
  Menu()->close();

  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), QStringLiteral("b\r\nsecond\u2028"));
  // Emptied so that the next check cannot pass on what Ctrl+C left there.
  clipboard->clear();
  ChooseFromMenu("Copy");
  EXPECT_EQ(clipboard->text(), QStringLiteral("b\r\nsecond\u2028"));

  ChooseFromMenu("Copy All");
  // The lines come in list order with a line feed after each, the last one included. The breaks
  // inside the "b" line stay as they are.
  EXPECT_EQ(clipboard->text(), QStringLiteral("a\tfirst\nb\r\nsecond\u2028\nc \u00E9 \u4E2D \U0001F600\n"));
  EXPECT_EQ(List().GetCurSel(), 1);
  EXPECT_EQ(List().GetCount(), 3);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ListBoxViewTest, TypedLettersSelectTheFirstLineThatBeginsWithThem) {
  for (const char16_t* line : {u"cherry", u"banjo", u"apple", u"Banana"}) Add(line);
  Control().Sync();
  View()->setFocus(Qt::OtherFocusReason);
  const auto type = [&](const QString& letters) {
    for (const QChar letter : letters) {
      // The key code says nothing; the letter is carried by the event's text alone.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
      QApplication::sendEvent(View(), &press);
    }
  };
  // The order is apple, Banana, banjo, cherry, so the first match for "b" is "Banana", whatever
  // its case.
  type(QStringLiteral("b"));
  EXPECT_EQ(Selected(), u"Banana");
  // The letters add to the "b" typed before: "ba" and "ban" still fit "Banana", and "banj" is the
  // first prefix that needs "banjo". They are sent without a pause, so the prefix is still being
  // built.
  type(QStringLiteral("anj"));
  EXPECT_EQ(Selected(), u"banjo");
  type(QStringLiteral("x"));
  EXPECT_EQ(Selected(), u"banjo") << "a prefix that matches nothing leaves the selection";
  EXPECT_EQ(DrawnRow(u"banjo"), View()->currentIndex().row()) << "the view shows the line selected";
}

TEST_F(ListBoxViewTest, SaveAsWritesEveryLineAsUtf8AndAFailureChangesNothing) {
  for (const char16_t* line : {u"b\r\n", u"a\tfirst", u"\u00E9\u4E2D\U0001F600", u""}) Add(line);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The marker tells a file that cannot be opened from one that is empty.
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  };

  QString path = folder.filePath(QStringLiteral("lines.txt"));
  // The handler refers to path itself, so assigning to path below changes the answer of the next
  // file dialog.
  testing_support::SetFileDialogHandler([&] { return path.toStdString(); });
  ChooseFromMenu("Save As\u2026");
  EXPECT_TRUE(m_boxes.empty());
  // The empty line sorts first and is written as a bare line feed. The "b" line keeps its own CR
  // LF and gets one more line feed after it.
  EXPECT_EQ(read(path), QByteArray("\n" "a\tfirst\n" "b\r\n\n" "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\n"));

  // Saving again replaces the file whole.
  List().DeleteString(0);
  ChooseFromMenu("Save As\u2026");
  // One byte shorter than before, as the empty line is gone. Appended text or a leftover tail of
  // the old file would show here.
  EXPECT_EQ(read(path), QByteArray("a\tfirst\n" "b\r\n\n" "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\n"));

  // A folder that cannot be: the path runs through a file.
  path = folder.filePath(QStringLiteral("lines.txt/inside.txt"));
  ChooseFromMenu("Save As\u2026");
  // Message boxes add up over the test, so each failure below raises the count by one.
  ASSERT_EQ(m_boxes.size(), 1u);
  const QString box = ui::ToQString(m_boxes[0].text.view());
  EXPECT_TRUE(box.contains(path)) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("Not a directory"))) << box.toStdString();
  EXPECT_EQ(m_boxes[0].owner, m_dialog.m_hWnd);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("lines.txt")})
      << "no file left behind";
  // The file saved earlier must come through the failed save unchanged.
  EXPECT_EQ(read(folder.filePath(QStringLiteral("lines.txt"))),
            QByteArray("a\tfirst\n" "b\r\n\n" "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\n"));
  EXPECT_EQ(List().GetCount(), 3);

  // The system's own reason, not the toolkit's wording of it.
  path = folder.path();
  ChooseFromMenu("Save As\u2026");
  ASSERT_EQ(m_boxes.size(), 2u);
  const QString directoryBox = ui::ToQString(m_boxes[1].text.view());
  EXPECT_TRUE(directoryBox.endsWith(QStringLiteral(": Is a directory"))) << directoryBox.toStdString();
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("lines.txt")});

  // A folder where no file can be made.
  path = QStringLiteral("/proc/lines.txt");
  ChooseFromMenu("Save As\u2026");
  ASSERT_EQ(m_boxes.size(), 3u);
  const QString procBox = ui::ToQString(m_boxes[2].text.view());
  // Just the beginning is compared here, which leaves the system's reason open.
  EXPECT_TRUE(procBox.startsWith(QStringLiteral("Could not save \"/proc/lines.txt\": "))) << procBox.toStdString();
  EXPECT_FALSE(QFile::exists(path));

  path.clear();  // the file dialog cancelled
  ChooseFromMenu("Save As\u2026");
  // Still three: cancelling is not a failure and brings up no box.
  EXPECT_EQ(m_boxes.size(), 3u);
}

}  // namespace
