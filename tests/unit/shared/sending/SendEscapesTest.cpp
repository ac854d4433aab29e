// The send field's escapes: the pieces a text becomes, and where a bad escape stands.
#include "shared/sending/SendEscapes.h"

#include <gtest/gtest.h>

namespace {

// The pieces flattened for comparison: typed text in <>, escaped bytes as they are.
std::string Flatten(const EscapedText& parsed) {
  // Marking where each piece begins and ends lets one string compare show both the content and the
  // split. Bytes from escapes stand outside the brackets, so they cannot be mistaken for typed
  // text.
  std::string flat;
  for (const EscapedPiece& piece : parsed.pieces) {
    flat += '<';
    // Typed characters beyond ASCII are shown as a question mark to keep the result narrow.
    for (const char16_t c : piece.text) flat += c < 0x80 ? static_cast<char>(c) : '?';
    flat += '>';
    flat += piece.bytes;
  }
  return flat;
}

struct GoodCase {
  const char* name;
  std::u16string text;
  std::string flat;
};

// A piece is typed text followed by the escaped bytes after it. An escape at the start therefore
// has an empty text, escapes in a row share one piece, and text at the end has no bytes. An empty
// input gives no piece at all.
TEST(SendEscapes, EachEscapeStandsForItsByte) {
  const GoodCase cases[] = {
      {"plain text", u"hello", "<hello>"},
      {"empty", u"", ""},
      {"line feed", u"a\\nb", "<a>\n<b>"},
      {"carriage return", u"\\r", "<>\r"},
      {"tab", u"\\t", "<>\t"},
      {"zero byte in the middle", u"a\\0b", std::string("<a>\0<b>", 7)},
      {"backslash", u"\\\\", "<>\\"},
      {"hex, lower case", u"\\xff", "<>\xff"},
      {"hex, upper case", u"\\xAB", "<>\xab"},
      {"hex zero", u"\\x00", std::string("<>\0", 3)},
      {"escapes in a row", u"\\r\\n", "<>\r\n"},
      {"backslash before an n", u"\\\\n", "<>\\<n>"},
      {"text, escapes, text", u"a\\x00b\\r\\n", std::string("<a>\0<b>\r\n", 9)},
  };
  for (const auto& c : cases) {
    const EscapedText parsed = ParseEscapes(c.text);
    // Positions count from 1, so 0 is free to mean that no escape was bad.
    EXPECT_EQ(parsed.badPosition, 0) << c.name;
    EXPECT_EQ(Flatten(parsed), c.flat) << c.name;
  }
}

struct BadCase {
  const char* name;
  std::u16string text;
  int position;
  std::u16string shown;
};

TEST(SendEscapes, BadEscapeIsNamedWithItsCharacterPosition) {
  // In the second row a, b, the backslash and the n take places 1 to 4, so the bad backslash is 5.
  // The emoji is two code units but one character, which puts the escape after it at 2. An
  // incomplete \x is shown without the digit that was typed.
  const BadCase cases[] = {
      {"unknown, at the start", u"\\qabc", 1, u"\\q"},
      {"unknown, in the middle", u"ab\\n\\qc", 5, u"\\q"},
      {"lone backslash at the end", u"abc\\", 4, u"\\"},
      {"\\x with one digit", u"\\x4", 1, u"\\x"},
      {"\\x with one digit, then text", u"a\\x4g", 2, u"\\x"},
      {"\\x with no digit at the end", u"ab\\x", 3, u"\\x"},
      {"upper-case escape letter", u"\\N", 1, u"\\N"},
      {"characters, not code units, are counted", u"\U0001F600\\q", 2, u"\\q"},
      {"the shown character is whole", u"\\\U0001F600", 1, u"\\\U0001F600"},
      {"after a \\x escape", u"\\x41\\z", 5, u"\\z"},
  };
  for (const auto& c : cases) {
    const EscapedText parsed = ParseEscapes(c.text);
    EXPECT_EQ(parsed.badPosition, c.position) << c.name;
    EXPECT_EQ(parsed.badEscape, c.shown) << c.name;
    // Pieces read before the bad escape are dropped too, as in the last row, where \x41 was good.
    EXPECT_TRUE(parsed.pieces.empty()) << c.name;
  }
}

}  // namespace
