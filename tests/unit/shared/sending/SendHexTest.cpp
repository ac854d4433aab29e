// The send field read as hex: the bytes good text stands for, and which character a refusal names.
#include "shared/sending/SendHex.h"

#include <gtest/gtest.h>

namespace {

struct GoodCase {
  const char* name;
  std::u16string text;
  std::string bytes;
};

// Blanks are spaces and tabs. They may separate runs of several bytes, but each run must have an
// even number of digits. The results with a zero byte need an explicit length to be compared
// whole.
TEST(SendHex, PairsBecomeBytesAndBlanksAreIgnored) {
  const GoodCase cases[] = {
      {"spaced pairs", u"10 0C 00 04 4D 51 54 54", std::string("\x10\x0c\x00\x04MQTT", 8)},
      {"the same, run together", u"100C00044D515454", std::string("\x10\x0c\x00\x04MQTT", 8)},
      {"lower and mixed case", u"ff Fe aB", "\xff\xfe\xab"},
      {"blanks before, between and after", u" \t00\t 7f  ", std::string("\0\x7f", 2)},
      {"runs of even length of any size", u"0102 03040506", "\x01\x02\x03\x04\x05\x06"},
      {"empty", u"", ""},
      {"blanks alone", u" \t ", ""},
  };
  for (const auto& c : cases) {
    const HexText parsed = ParseHex(c.text);
    // An empty or blank field also gives 0 here: it is good hex that stands for no bytes.
    EXPECT_EQ(parsed.badPosition, 0) << c.name;
    EXPECT_EQ(parsed.bytes, c.bytes) << c.name;
  }
}

struct BadCase {
  const char* name;
  std::u16string text;
  int position;
  std::u16string shown;
};

TEST(SendHex, RefusalNamesTheCharacterAndItsPosition) {
  // An odd run is blamed on its last digit: 234 takes characters 4 to 6, so the 4 at 6 is named. A
  // character that is no hex digit comes first even when an odd run stands before it, so 0 12 x
  // names the x at 6 and not the 0 at 1.
  const BadCase cases[] = {
      {"odd run at the end", u"01 0", 4, u"0"},
      {"not a hex digit", u"0g", 2, u"g"},
      {"odd run in the middle", u"01 234 56", 6, u"4"},
      {"a single digit", u"a", 1, u"a"},
      {"a wrong character wins over an earlier odd run", u"0 12 x", 6, u"x"},
      {"the first of two odd runs", u"1 2", 1, u"1"},
      {"a line feed is not a blank", u"00\n", 3, u"\n"},
      {"a 0x prefix", u"0x41", 2, u"x"},
      {"a character outside the BMP counts once", u"\U0001F600 41 z", 1, u"\U0001F600"},
      {"position after a character outside the BMP", u"\u00e9", 1, u"\u00e9"},
      {"after a surrogate pair, positions count characters", u"41\t\U0001F600", 4, u"\U0001F600"},
  };
  for (const auto& c : cases) {
    const HexText parsed = ParseHex(c.text);
    EXPECT_EQ(parsed.badPosition, c.position) << c.name;
    EXPECT_EQ(parsed.badCharacter, c.shown) << c.name;
    // Good pairs before the bad character are not handed over, so a refused text cannot be sent in
    // part.
    EXPECT_TRUE(parsed.bytes.empty()) << c.name;
  }
}

}  // namespace
