// Saved messages: their kept form gives back every text and choice as saved, and the list keeps
// names unique and the profile's messages apart from the user's own.
#include "shared/sending/SavedMessages.h"

#include <gtest/gtest.h>

#include "shared/sending/SavedMessagesForm.h"

namespace {

// Sets the fields by name, so the order of fields in SavedMessage does not matter here. The
// defaults describe plain text sent without an ending.
SavedMessage Message(std::u16string name, std::u16string text, bool hex = false, bool escapes = false,
                     LineEnding ending = LineEnding::None) {
  SavedMessage message;
  message.name = std::move(name);
  message.text = std::move(text);
  message.hex = hex;
  message.escapes = escapes;
  message.lineEnding = ending;
  return message;
}

// Encoding followed by decoding must give equal messages, order included. The rows take characters
// that JSON has to escape, characters outside the BMP and blanks that trimming would lose. A
// message with both hex and escapes on keeps both choices, since the form records them without
// deciding between them.
TEST(SavedMessagesForm, OddTextsAndEveryChoiceComeBackAsSaved) {
  const std::vector<SavedMessage> saved = {
      Message(u"escapes", u"a\\r\\n\\x00\\\\ \"quoted\"", false, true, LineEnding::CrLf),
      Message(u"hex", u"30 0B 00 04 74 65 73 74", true, false, LineEnding::None),
      Message(u"non-ASCII \u00e9\u4e2d \U0001F600", u"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600", false, false,
              LineEnding::Lf),
      Message(u"  blanks at the ends  ", u"  two before, three after   ", false, false, LineEnding::Cr),
      Message(u"control characters", u"tab\there\nline\r\x01\x7f", false, false, LineEnding::None),
      Message(u"empty text", u"", false, true, LineEnding::CrLf),
      Message(u"hex and escapes both on", u"0a", true, true, LineEnding::Lf),
  };
  EXPECT_EQ(DecodeSavedMessages(EncodeSavedMessages(saved)), saved);
  EXPECT_TRUE(DecodeSavedMessages(EncodeSavedMessages({})).empty());
}

// A bad entry costs only itself, while a form that is not a JSON list gives an empty result. The
// last row separates the two kinds of wrong value: a text that is a number drops its entry, but a
// hex that is a string does not.
TEST(SavedMessagesForm, WhatCannotBeReadIsLeftOutAndTheRestKept) {
  struct Case {
    const char* name;
    const char* form;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {"not JSON", "[{\"name\":", {}},
      {"not a list", "{\"name\":\"a\",\"text\":\"b\"}", {}},
      {"an entry without text", R"([{"name":"a"},{"name":"b","text":"x"}])", {u"b"}},
      {"an empty name", R"([{"name":"","text":"x"},{"name":"b","text":"x"}])", {u"b"}},
      {"a name taken already", R"([{"name":"a","text":"1"},{"name":"a","text":"2"}])", {u"a"}},
      {"a value of the wrong kind", R"([{"name":"a","text":7},{"name":"b","text":"x","hex":"yes"}])", {u"b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> names;
    for (const SavedMessage& message : DecodeSavedMessages(c.form)) names.push_back(message.name);
    EXPECT_EQ(names, c.names) << c.name;
  }
  // A choice that cannot be read keeps its default; the first of two equal names wins.
  const std::vector<SavedMessage> read =
      DecodeSavedMessages(R"([{"name":"a","text":"1","hex":"yes","lineEnding":"crlf"},{"name":"a","text":"2"}])");
  ASSERT_EQ(read.size(), 1u);
  // The unreadable hex falls back to false, yet the line ending beside it is still read. The text
  // is 1, from the first of the two entries.
  EXPECT_EQ(read[0], Message(u"a", u"1", false, false, LineEnding::CrLf));
}

// BytesOf applies the message's own choices: 68 69 read as hex gives hi, and the message's CR LF
// follows. A text that cannot be read comes back as a refusal, as for a typed one.
TEST(SavedMessage, GoesOutWithItsOwnChoicesAndIsPreviewedAsHex) {
  const OutgoingBytes hex = BytesOf(Message(u"h", u"68 69", true, false, LineEnding::CrLf));
  EXPECT_EQ(hex.bytes, "hi\r\n");
  EXPECT_EQ(BytesOf(Message(u"e", u"a\\tb", false, true)).bytes, "a\tb");
  EXPECT_EQ(BytesOf(Message(u"bad", u"6", true)).refusal, u"Bad hex at character 1: 6");

  EXPECT_EQ(BytesPreview("hi\r\n"), u"68 69 0D 0A");
  EXPECT_EQ(BytesPreview(""), u"");
  const std::string exactly32(32, '\xff');
  // 32 bytes take two digits each and 31 blanks between them: 64 + 31 = 95 characters.
  EXPECT_EQ(BytesPreview(exactly32).GetLength(), 32 * 3 - 1) << "no mark when nothing is left out";
  const CString cut = BytesPreview(std::string(33, 'A'));
  // The 33rd byte is not shown. A blank and the ellipsis replace it, so the length is 95 + 2 = 97.
  EXPECT_EQ(cut.GetLength(), 32 * 3 - 1 + 2);
  EXPECT_TRUE(cut.view().ends_with(u"41 41 \u2026"));
}

// The calls build on each other, so their order matters. The user's own messages come first in the
// list and the profile's follow, under one run of indexes.
TEST(SavedMessages, NamesStayUniqueAndOnlyTheOwnOnesChange) {
  SavedMessages list;
  EXPECT_EQ(list.Save(Message(u"login", u"user")), 0u);
  EXPECT_EQ(list.Save(Message(u"query", u"?")), 1u);
  EXPECT_EQ(list.Save(Message(u"login", u"admin")), 0u) << "the same name replaces in place";
  // The profile may bring a name the user already has: both logins stay, the user's at 0 and the
  // profile's at 2. Uniqueness is kept among the user's own messages, not across the two groups.
  list.SetRun(u"MQTT broker stub", {Message(u"login", u"from the profile")});
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.At(0)->text, u"admin");
  EXPECT_EQ(list.At(2)->text, u"from the profile");
  EXPECT_EQ(list.At(3), nullptr);
  EXPECT_FALSE(list.IsOwn(2));

  EXPECT_FALSE(list.Rename(1, u"login")) << "taken";
  EXPECT_FALSE(list.Rename(1, u""));
  // A message's present name does not count as taken by another, so renaming it to itself
  // succeeds.
  EXPECT_TRUE(list.Rename(1, u"query"));
  EXPECT_FALSE(list.Rename(2, u"other")) << "the profile's";
  EXPECT_FALSE(list.Remove(2));

  // Move returns the index where the message ends up. The two own messages change places here:
  // query is now at 0 and login at 1.
  EXPECT_EQ(list.Move(1, -1), 0u);
  EXPECT_EQ(list.At(0)->name, u"query");
  EXPECT_EQ(list.Move(0, -1), 0u) << "the first cannot go up";
  // Index 2 exists but belongs to the profile, so the move stops at the last own place and returns
  // the index unchanged.
  EXPECT_EQ(list.Move(1, +1), 1u) << "the last own one stays before the profile's";
  // Takes out query, leaving the user's login at 0 and the profile's at 1.
  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0)->name, u"login");
}

}  // namespace
