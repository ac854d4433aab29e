// A read as a hex row: every byte value, the dotted text column, an empty read.
#include "platform/lines/HexRowForm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A unit past ASCII becomes '?' instead of being cut to a byte: 0x0141 cast to char would pass for
// 'A'.
std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (const char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// The row as characters; the row in bytes and each character on its own must say the same.
std::string Row(const std::string& prefix, const std::string& bytes) {
  std::u16string line(prefix.begin(), prefix.end());
  AppendHexRow(line, bytes);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Each byte takes three characters of digits and blank and one of text, with one more blank
  // between the columns: 4 bytes make 4 * 4 + 1 = 17. An empty read makes 0, not 1.
  std::string narrow(bytes.empty() ? 0 : 4 * bytes.size() + 1, '\0');
  if (!bytes.empty()) WriteHexRow(data, bytes.size(), narrow.data());
  EXPECT_EQ(prefix + narrow, Narrow(line));
  // The index counts from the first hex digit, so the prefix plays no part in it.
  for (std::size_t j = 0; j < narrow.size(); ++j) EXPECT_EQ(HexRowUnit(data, bytes.size(), j), narrow[j]) << j;
  return Narrow(line);
}

TEST(HexRowForm, EveryByteValueAsTwoDigitsAndItsTextColumn) {
  for (int value = 0; value < 256; ++value) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", value);
    const bool printable = value >= 0x20 && value <= 0x7E;
    // The first blank belongs to the digits, the second divides the columns.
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

TEST(HexRowForm, RowsOfSeveralBytes) {
  // Bytes with zeros among them are given with their length, as a bare literal would end at the
  // first zero.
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

TEST(HexRowForm, FullReadMakesOneWholeRow) {
  const std::string bytes(8192, 'A');
  std::u16string line;
  AppendHexRow(line, bytes);
  ASSERT_EQ(line.size(), 4u * 8192 + 1);
  // The digits fill 3 * 8192 units, so this slice starts at the last byte's "41 ", takes the
  // dividing blank and ends with the first two letters of the text.
  EXPECT_EQ(std::u16string_view(line).substr(3 * 8192 - 3, 6), u"41  AA");
  EXPECT_EQ(HexRowByteCount(line.size(), 0), 8192u);
}

}  // namespace
