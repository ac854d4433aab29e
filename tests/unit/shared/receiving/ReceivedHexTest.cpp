// A read as a hex row: every byte value, the dotted text column, an empty read.
#include "shared/receiving/ReceivedHex.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A code unit outside ASCII turns into '?' instead of being cut down to its low byte, so a wrong
// character in the row fails the comparison rather than passing for an ASCII one.
std::string Narrow(const CString& text) {
  std::string narrow;
  for (const char16_t c : text.view()) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

std::string Row(const std::string& prefix, const std::string& bytes) {
  // The prefix is widened one char to one code unit, which is right for ASCII prefixes only.
  CString line{std::u16string(prefix.begin(), prefix.end())};
  AppendReceivedHex(line, bytes.data(), bytes.size());
  return Narrow(line);
}

TEST(ReceivedHex, EveryByteValueAsTwoDigitsAndItsTextColumn) {
  for (int value = 0; value < 256; ++value) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", value);
    const bool printable = value >= 0x20 && value <= 0x7E;
    // A row of one byte is the prefix, two digits, two blanks and one text character: 0x41 gives
    // "P: 41  A" and 0x0A gives "P: 0A  .".
    const std::string expected = std::string("P: ") + digits + "  " + (printable ? static_cast<char>(value) : '.');
    EXPECT_EQ(Row("P: ", std::string(1, static_cast<char>(value))), expected) << value;
  }
}

struct RowCase {
  const char* name;
  std::string prefix;
  std::string bytes;
  std::string row;
};

TEST(ReceivedHex, RowsOfSeveralBytes) {
  const RowCase cases[] = {
      {"text and CR LF", "Client1 message: ", "hi\r\n", "Client1 message: 68 69 0D 0A  hi.."},
      {"a blank shows as a blank", "Server message: ", std::string("\x20\x02\x00\x00", 4),
       "Server message: 20 02 00 00   ..."},
      {"a zero byte at the start ends nothing", "", std::string("\0AB", 3), "00 41 42  .AB"},
      {"the four bytes of a held read", "", std::string("\x00\xff\r\n", 4), "00 FF 0D 0A  ...."},
      {"an empty read adds nothing", "Server message: ", "", "Server message: "},
  };
  for (const auto& c : cases) EXPECT_EQ(Row(c.prefix, c.bytes), c.row) << c.name;
}

TEST(ReceivedHex, FullReadMakesOneWholeRow) {
  const std::string bytes(8192, 'A');
  CString line;
  AppendReceivedHex(line, bytes.data(), bytes.size());
  // Each of n bytes takes two digits and one text character, n - 1 blanks part the pairs and two
  // more precede the text: 2n + n + (n - 1) + 2 = 4n + 1.
  ASSERT_EQ(line.GetLength(), 4 * 8192 + 1);
  // Offset 3n - 3 is where the last pair starts, so the six characters span the seam between both
  // columns.
  EXPECT_EQ(line.view().substr(3 * 8192 - 3, 6), u"41  AA");
}

}  // namespace
