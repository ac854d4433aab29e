// The Message window's dump, as hexdump -C prints the same bytes, and a hex row read back.
#include "platform/text/HexDump.h"

#include <gtest/gtest.h>

namespace {

// The closing line is the total length in hex: 14 bytes give 0e and 50 give 32. In the repeated
// case the rows at 10 and 20 equal the first and collapse into one star, and the next offset, 30,
// shows how much was skipped. Empty input prints nothing, not even a length.
TEST(HexDumpTest, LinesAreThoseOfHexdumpC) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* dump;  // hexdump -C's output for the bytes
  };
  const Row rows[] = {
      {"Empty", "", ""},
      {"Short", "Hello, world!\n",
       "00000000  48 65 6c 6c 6f 2c 20 77  6f 72 6c 64 21 0a        |Hello, world!.|\n"
       "0000000e\n"},
      {"Unprintable", std::string("\x00\x01\x7f\x80\xff", 5),
       "00000000  00 01 7f 80 ff                                    |.....|\n"
       "00000005\n"},
      {"RepeatedLinesSqueezed", "0123456789abcdef0123456789abcdef0123456789abcdefXY",
       "00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  |0123456789abcdef|\n"
       "*\n"
       "00000030  58 59                                             |XY|\n"
       "00000032\n"},
      {"OneFullLine", std::string(16, '\0'),
       "00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n"
       "00000010\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(HexDumpLines(row.bytes), row.dump) << row.name;
}

// The text column confirms the hex: two bytes need two characters after the double blank.
TEST(HexDumpTest, AHexRowGivesBackItsBytesAndNothingElseIsOne) {
  EXPECT_EQ(HexRowBytes(u"48 69  Hi"), "Hi");
  EXPECT_EQ(HexRowBytes(u"00 FF 0D 0A  ...."), std::string("\x00\xff\r\n", 4));
  // An empty row is a valid row of no bytes, which differs from nullopt, the answer for text that
  // is not a hex row.
  EXPECT_EQ(HexRowBytes(u""), "");
  EXPECT_EQ(HexRowBytes(u"48 69  H"), std::nullopt) << "a text column shorter than the bytes";
  EXPECT_EQ(HexRowBytes(u"hello"), std::nullopt);
  EXPECT_EQ(HexRowBytes(u"48 6"), std::nullopt);
  EXPECT_EQ(HexRowBytes(u"48:69  Hi"), std::nullopt);
}

}  // namespace
