// Typing in a list: letters within a moment make one prefix, and the first line that begins with
// it is found in the list's own order.
#include <gtest/gtest.h>

#include <string>

#include "platform/lines/SortedLines.h"
#include "platform/ui/lists/TypeAhead.h"

namespace {

constexpr int kMomentMs = 400;

TEST(TypeAheadTest, LettersWithinAMomentExtendThePrefixAndAPauseStartsAgain) {
  ui::TypeAhead typing(kMomentMs);
  EXPECT_EQ(typing.Type(u"b", 1000), u"b");
  EXPECT_EQ(typing.Type(u"a", 1000 + kMomentMs), u"ba");
  EXPECT_EQ(typing.Type(u"n", 1000 + 2 * kMomentMs), u"ban");
  EXPECT_EQ(typing.Type(u"z", 1000 + 3 * kMomentMs + 1), u"z");
}

TEST(TypeAheadTest, TypedPrefixFindsTheFirstLineInTheSortedOrder) {
  SortedLines lines;
  for (const char16_t* line : {u"zebra", u"banjo", u"apple", u"Banana", u"cherry", u"Zulu"}) lines.Insert(line);
  // apple, Banana, banjo, cherry, zebra, Zulu
  struct Case {
    const char16_t* typed;
    int expected;
  } const cases[] = {
      {u"b", 1}, {u"BAN", 1}, {u"banj", 2}, {u"c", 3}, {u"zu", 5}, {u"zulu", 5},
      {u"q", -1}, {u"zz", -1}, {u"applesauce", -1}, {u"", 0},
  };
  for (const Case& c : cases) {
    const std::u16string typed = c.typed;
    EXPECT_EQ(lines.FindPrefix(-1, typed), c.expected) << std::string(typed.begin(), typed.end());
  }
}

}  // namespace
