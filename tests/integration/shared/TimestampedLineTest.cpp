// The list lines: the time stamp, then the text, added to a sorted list and scrolled into view.
// The time is given, so that the checks hold on either side of a second's edge.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "shared/TimestampedLine.h"
#include "tests/support/TestDialog.h"
#include "tests/support/TimeOfDay.h"

namespace {

class TimestampedLineTest : public OpenDialogTest {
 protected:
  CListBox& List() { return m_dialog.m_list; }
  std::u16string Line(int index) {
    CString text;
    List().GetText(index, text);
    return text.str();
  }
};

TEST_F(TimestampedLineTest, LineIsThePrefixThenTheText) {
  AddTimestampedLine(List(), CString(u"Client1 message: hi"), TimeOfDay(9, 5, 3));
  ASSERT_EQ(List().GetCount(), 1);
  EXPECT_EQ(Line(0), u"[09:05:03] - Client1 message: hi");
}

// Within one second the bare prefix sorts before the longer line; across a second's edge, and
// across midnight, the earlier stamp comes first whatever the text.
TEST_F(TimestampedLineTest, LinesSortByTheirStampsThenTheirText) {
  struct Case {
    std::tm first;  // the time of the line with text
    std::tm second;  // the time of the bare line
    std::u16string top, bottom;
  };
  const Case cases[] = {
      {TimeOfDay(12, 0, 0), TimeOfDay(12, 0, 0), u"[12:00:00] - ", u"[12:00:00] - hi"},
      {TimeOfDay(12, 0, 59), TimeOfDay(12, 1, 0), u"[12:00:59] - hi", u"[12:01:00] - "},
      {TimeOfDay(23, 59, 59), TimeOfDay(0, 0, 0), u"[00:00:00] - ", u"[23:59:59] - hi"},
  };
  for (const Case& c : cases) {
    while (List().GetCount() > 0) List().DeleteString(0);
    AddTimestampedLine(List(), CString(u"hi"), c.first);
    AddTimestampedLine(List(), CString(), c.second);
    ASSERT_EQ(List().GetCount(), 2);
    EXPECT_EQ(Line(0), c.top);
    EXPECT_EQ(Line(1), c.bottom);
  }
}

TEST_F(TimestampedLineTest, AddAndScrollPutsTheNewLineAtTheTop) {
  for (int i = 10; i < 60; ++i) AddAndScroll(List(), CString(FromUtf8("line " + std::to_string(i))));
  AddAndScroll(List(), CString(u"line 20a"));  // sorts in at index 11, far from the end
  EXPECT_EQ(Line(11), u"line 20a");
  EXPECT_EQ(List().GetTopIndex(), 11);
}

}  // namespace
