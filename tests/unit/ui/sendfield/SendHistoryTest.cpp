// The send field's history: what it keeps, and the walk with Up and Down.
#include "platform/ui/sendfield/SendHistory.h"

#include <gtest/gtest.h>

namespace {

using ui::SendHistory;

// One key and what the field shows after it ("-" when the key changes nothing).
struct Step {
  const char* key;
  const char16_t* shows;
};

// Plays the keys against the history, with field standing in for the send field's current text. It
// is taken by value, so the caller's text is untouched.
void Walk(SendHistory& history, std::u16string field, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    // Up is handed the field's text so that the history can bring it back later; any key other
    // than "Up" counts as Down.
    const std::optional<std::u16string> next = std::string_view(step.key) == "Up" ? history.Up(field) : history.Down();
    const std::u16string expected = step.shows;
    if (expected == u"-") {
      EXPECT_FALSE(next.has_value()) << "step " << i << " " << step.key;
    } else {
      ASSERT_TRUE(next.has_value()) << "step " << i << " " << step.key;
      EXPECT_EQ(*next, expected) << "step " << i << " " << step.key;
      // Later Ups pass the recalled entry, not the typed text, so the history must keep what it
      // was given when the walk began.
      field = *next;
    }
  }
}

TEST(SendHistory, UpAndDownWalkAsAShellDoesAndBringBackTheTypedText) {
  SendHistory history;
  for (const char16_t* text : {u"one", u"two", u"three"}) history.Add(text);
  Walk(history, u"half-typed", {{"Down", u"-"},
                                {"Up", u"three"},
                                {"Up", u"two"},
                                {"Up", u"one"},
                                {"Up", u"-"},
                                {"Down", u"two"},
                                {"Down", u"three"},
                                {"Down", u"half-typed"},
                                {"Down", u"-"},
                                {"Up", u"three"}});
}

TEST(SendHistory, SendingEndsTheWalkAndEditsOfARecalledEntryStayOutOfIt) {
  SendHistory history;
  history.Add(u"one");
  history.Add(u"two");
  ASSERT_EQ(history.Up(u""), u"two");
  // The field's text was edited to "two!" and sent: the entry "two" is unchanged.
  history.Add(u"two!");
  EXPECT_EQ(history.Entries(), (std::deque<std::u16string>{u"one", u"two", u"two!"}));
  // Starting at "two!" shows that Add ended the earlier walk, which would have gone on to "one".
  // The final Down returns an empty text, the field's content before the walk, which is not the
  // same as no change.
  Walk(history, u"", {{"Up", u"two!"}, {"Up", u"two"}, {"Down", u"two!"}, {"Down", u""}});
}

TEST(SendHistory, KeepsTheLastHundredSkippingEmptyTextsAndRepeatsOfTheNewest) {
  SendHistory history;
  EXPECT_FALSE(history.Add(u""));
  EXPECT_EQ(history.Up(u"typed"), std::nullopt);
  EXPECT_TRUE(history.Add(u"a"));
  EXPECT_FALSE(history.Add(u"a"));
  EXPECT_TRUE(history.Add(u"b"));
  EXPECT_TRUE(history.Add(u"a"));  // equal to an older entry, not the newest
  EXPECT_EQ(history.Entries().size(), 3u);

  std::vector<std::u16string> many;
  // The digit is i % 10 and the dots number i / 10, so 23 gives "text 3..". All 150 texts differ,
  // and none is dropped as a repeat.
  for (int i = 0; i < 150; ++i) many.push_back(u"text " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                                               std::u16string(static_cast<std::size_t>(i / 10), u'.'));
  history.Restore(many);
  ASSERT_EQ(history.Entries().size(), SendHistory::kCapacity);
  // Of 150 texts the oldest 50 are dropped, leaving indexes 50 to 149 in order.
  EXPECT_EQ(history.Entries().front(), many[50]);
  EXPECT_EQ(history.Entries().back(), many[149]);
}

}  // namespace
