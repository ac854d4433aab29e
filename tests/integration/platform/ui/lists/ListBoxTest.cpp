// The sorted list box through its messages, on a real list in an open test dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestDialog.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace {

// Checks how a sorted list box orders its lines, searches, deletes, keeps selection and item data,
// and scrolls. The tests work on the list of the dialog that the base class opens; lines go in by
// message, and the answers are read back through CListBox calls. Indexes hold only until the next
// insert or delete, so the tests take them afresh or work out the shift by hand. The last tests
// also compare the list with the view that draws it, which may lag behind.
class ListBoxTest : public OpenDialogTest {
 protected:
  CListBox& List() { return m_dialog.m_list; }

  std::vector<std::u16string> Lines() {
    std::vector<std::u16string> lines;
    for (int i = 0; i < List().GetCount(); ++i) {
      CString text;
      List().GetText(i, text);
      lines.push_back(text.str());
    }
    return lines;
  }

  // The result is the message's own answer: the zero-based place where the line went in, or a
  // negative error code.
  int Add(const char16_t* text) {
    return static_cast<int>(SendMessageW(List().m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
};

// The numbers in indexes are places at the moment of each add, not final ones: "beta" goes in at 0
// but ends at 2 once "Alpha" and "ALPHA2" have gone in above it.
struct SortCase {
  const char* name;
  std::vector<const char16_t*> added;
  std::vector<int> indexes;  // what each LB_ADDSTRING returned
  std::vector<std::u16string> order;
};

TEST_F(ListBoxTest, AddStringInsertsAtTheSortedPlaceAndReturnsIt) {
  // Order is by text, not by number or time: "10: " goes above "2: " because '1' comes before '2'.
  // A line equal to those present goes below them, so "same", "SAME", "same" return 0, 1, 2.
  const SortCase cases[] = {
      {"same second in text order", {u"[10:00:00] - b", u"[10:00:00] - a"}, {0, 0}, {u"[10:00:00] - a", u"[10:00:00] - b"}},
      {"client 10 above client 2",
       {u"2: Client2 IP: 127.0.0.1", u"10: Client10 IP: 127.0.0.1"},
       {0, 0},
       {u"10: Client10 IP: 127.0.0.1", u"2: Client2 IP: 127.0.0.1"}},
      {"after midnight above the day before",
       {u"[23:59:59] - late", u"[00:00:01] - early"},
       {0, 0},
       {u"[00:00:01] - early", u"[23:59:59] - late"}},
      {"case does not count", {u"beta", u"Alpha", u"ALPHA2"}, {0, 0, 1}, {u"Alpha", u"ALPHA2", u"beta"}},
      {"equal lines go after", {u"same", u"SAME", u"same"}, {0, 1, 2}, {u"same", u"SAME", u"same"}},
      {"empty line first", {u"x", u""}, {0, 0}, {u"", u"x"}},
  };
  // All cases share one dialog, so the list is emptied before each; leftover lines would shift the
  // expected indexes.
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    while (List().GetCount() > 0) List().DeleteString(0);
    std::vector<int> indexes;
    for (const char16_t* text : c.added) indexes.push_back(Add(text));
    EXPECT_EQ(indexes, c.indexes);
    EXPECT_EQ(Lines(), c.order);
  }
}

// The search begins at the line after the given index, wraps at the end and tries the given line
// last. An index of -1 therefore starts at the top.
TEST_F(ListBoxTest, FindStringIsACaseInsensitivePrefixSearchThatWraps) {
  for (const char16_t* line : {u"1: Client1 IP: 10.0.0.1", u"11: Client11 IP: 10.0.0.11", u"2: Client2 IP: 10.0.0.2",
                               u"abc one", u"ABC two"}) {
    Add(line);
  }
  // Looks places up once all the lines are in, since an index returned by an earlier add may have
  // moved. A missing line gives the line count, which is no valid index.
  const auto indexOf = [this](const char16_t* line) {
    const auto lines = Lines();
    return static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin());
  };
  const int client1 = indexOf(u"1: Client1 IP: 10.0.0.1");
  const int abcOne = indexOf(u"abc one");
  const int abcTwo = indexOf(u"ABC two");

  // The colon is part of the prefix, so "1: " cannot match the line that begins "11: ".
  EXPECT_EQ(List().FindString(-1, u"1: Client1 IP: "), client1);
  EXPECT_EQ(List().FindString(-1, u"1: CLIENT1 ip: "), client1) << "case-insensitive";
  EXPECT_EQ(List().FindString(client1, u"1: Client1 IP: "), client1) << "wraps round to itself";
  EXPECT_EQ(List().FindString(-1, u"11: Client11 IP: "), indexOf(u"11: Client11 IP: 10.0.0.11"));
  EXPECT_EQ(List().FindString(abcOne, u"abc"), abcTwo) << "starts after the given index";
  EXPECT_EQ(List().FindString(abcTwo, u"abc"), abcOne) << "wraps to the top";
  EXPECT_EQ(List().FindString(-1, u"3: Client3 IP: "), LB_ERR);
  // The line "abc one" is itself the start of the text searched for, but the match must run the
  // other way: the line has to begin with the whole search text.
  EXPECT_EQ(List().FindString(-1, u"abc one and more"), LB_ERR) << "a prefix longer than the line";
}

TEST_F(ListBoxTest, DeleteGetTextAndCountAnswerAsWindowsDoes) {
  Add(u"a");
  Add(u"b");
  Add(u"c");
  EXPECT_EQ(List().GetCount(), 3);
  EXPECT_EQ(List().DeleteString(1), 2) << "the remaining count";
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"a", u"c"}));
  // Index 2 was valid before the deletion; with "a" and "c" left, the highest is 1.
  EXPECT_EQ(List().DeleteString(2), LB_ERR);
  EXPECT_EQ(List().GetTextLen(5), LB_ERR);

  // Filled with x so that a missing terminator shows: without a zero after the "c" the string
  // would read "cxx".
  char16_t buffer[8] = {u'x', u'x', u'x'};
  // The answer is the text's length without the terminator.
  EXPECT_EQ(SendMessageW(List().m_hWnd, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 1);
  EXPECT_EQ(std::u16string(buffer), u"c") << "zero-terminated";
  EXPECT_EQ(SendMessageW(List().m_hWnd, LB_GETTEXT, 7, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
}

TEST_F(ListBoxTest, SelectionFollowsItsLineThroughInsertsAndDeletes) {
  for (const char16_t* line : {u"b", u"d", u"f"}) Add(line);
  EXPECT_EQ(List().GetCurSel(), LB_ERR) << "nothing selected at first";
  EXPECT_EQ(List().SetCurSel(1), 1);

  // "a" pushes "d" from 1 to 2, "z" lands below and moves nothing, and deleting "a" brings "d"
  // back to 1.
  Add(u"a");  // before the selection
  EXPECT_EQ(List().GetCurSel(), 2);
  Add(u"z");  // after it
  EXPECT_EQ(List().GetCurSel(), 2);
  List().DeleteString(0);
  EXPECT_EQ(List().GetCurSel(), 1);
  CString selected;
  List().GetText(List().GetCurSel(), selected);
  EXPECT_EQ(selected, u"d");

  // "f" slides into index 1, yet the selection must be dropped, not passed on to the line that
  // takes the place.
  List().DeleteString(1);  // the selected line itself
  EXPECT_EQ(List().GetCurSel(), LB_ERR);
  EXPECT_EQ(List().SetCurSel(99), LB_ERR);
}

TEST_F(ListBoxTest, ItemDataStaysWithItsLineThroughSortedInsertsAndDeletes) {
  // Each line's number is the value it is given; lines sort apart from the order they came in.
  const char16_t* added[] = {u"5: e", u"2: b", u"9: i", u"1: a", u"7: g", u"3: c"};
  for (const char16_t* text : added) {
    const int index = Add(text);
    ASSERT_GE(index, 0);
    EXPECT_EQ(List().SetItemData(index, static_cast<DWORD_PTR>(text[0] - u'0')), LB_OKAY);
  }
  // The expected value comes from the line's first digit ("5: e" must hold 5), so the check works
  // after any reordering, as long as each line was given its own digit.
  const auto expectEachLineKeepsItsValue = [&] {
    for (int i = 0; i < List().GetCount(); ++i) {
      CString text;
      List().GetText(i, text);
      EXPECT_EQ(List().GetItemData(i), static_cast<DWORD_PTR>(text.str()[0] - u'0')) << ToUtf8(text.view());
    }
  };
  expectEachLineKeepsItsValue();
  // Sorted, the lines are 1, 2, 3, 5, 7, 9. Deleting index 0 removes 1, and index 2 of what is
  // left is 5, which leaves 2, 3, 7, 9.
  List().DeleteString(0);
  List().DeleteString(2);
  const int plain = Add(u"4: never given one");
  // The new line goes in at index 2, where "5: e" stood, and must start at 0 rather than inherit
  // the value of a deleted or shifted line.
  EXPECT_EQ(List().GetItemData(plain), 0u);
  List().SetItemData(plain, 4);
  expectEachLineKeepsItsValue();
  EXPECT_EQ(List().GetCount(), 5);

  // GetItemData returns an unsigned value, so its error is LB_ERR widened to that type, with all
  // bits set.
  const DWORD_PTR error = static_cast<DWORD_PTR>(LB_ERR);
  EXPECT_EQ(List().GetItemData(5), error);
  EXPECT_EQ(List().GetItemData(-2), error);
  EXPECT_EQ(List().SetItemData(5, 1), LB_ERR);

  // -1 gives every line the value; emptying the list forgets them all.
  EXPECT_EQ(List().SetItemData(-1, 42), LB_OKAY);
  for (int i = 0; i < List().GetCount(); ++i) EXPECT_EQ(List().GetItemData(i), 42u);
  SendMessageW(List().m_hWnd, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(List().GetItemData(Add(u"fresh")), 0u);
}

TEST_F(ListBoxTest, AClickOnARowSelectsIt) {
  for (const char16_t* line : {u"one", u"two", u"three"}) Add(line);
  testing_support::SelectListRow(List().m_hWnd, 2);
  EXPECT_EQ(List().GetCurSel(), 2);
  testing_support::SelectListRow(List().m_hWnd, -1);
  EXPECT_EQ(List().GetCurSel(), LB_ERR);
}

TEST_F(ListBoxTest, SetTopIndexShowsTheLineAtTheTopOrScrollsAsFarAsItCan) {
  // Add-and-scroll, as the programs add their lines: more lines than the list shows.
  for (int i = 0; i < 40; i += 2) {
    const std::u16string line = FromUtf8((i < 10 ? "line 0" : "line ") + std::to_string(i));
    List().SetTopIndex(Add(line.c_str()));
  }
  // Seven lines, 00 to 12 in steps of two, sort above it, hence index 7.
  const int middle = Add(u"line 13");
  EXPECT_EQ(middle, 7);
  EXPECT_EQ(List().SetTopIndex(middle), LB_OKAY);
  EXPECT_EQ(List().GetTopIndex(), middle);
  EXPECT_EQ(testing_support::ListTopIndex(List().m_hWnd), middle) << "the view shows it at the top";

  const int last = Add(u"line 99");
  List().SetTopIndex(last);
  const int top = List().GetTopIndex();
  EXPECT_GT(top, middle);
  EXPECT_LT(top, last) << "the last line cannot be the top of a full page";
  EXPECT_EQ(testing_support::ListTopIndex(List().m_hWnd), top) << "the view and the list agree on how far it can go";

  EXPECT_EQ(List().SetTopIndex(-1), LB_ERR);
  // One past the last line is refused like -1, and neither call may move the top.
  EXPECT_EQ(List().SetTopIndex(last + 1), LB_ERR);
  EXPECT_EQ(List().GetTopIndex(), top);
}

TEST_F(ListBoxTest, TheViewCatchesUpWithAFloodOfLines) {
  // Thousands of adds between two looks at the screen; the view hears of them in one batch.
  for (int i = 0; i < 5000; ++i) {
    // The texts repeat after 26 lines, so the inserts land all over the list and many of them are
    // equal to lines already there.
    const std::u16string line = u"[12:00:00] - Client1 message: " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    List().SetTopIndex(Add(line.c_str()));
  }
  EXPECT_EQ(List().GetCount(), 5000);
  // The list counts its lines at once, but the view needs the event loop to run before it agrees,
  // hence the wait.
  EXPECT_TRUE(WaitFor("testing_support::ListTopIndex(List().m_hWnd) == List().GetTopIndex()", [&] { return testing_support::ListTopIndex(List().m_hWnd) == List().GetTopIndex(); }));
}

}  // namespace
