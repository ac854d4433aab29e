// A read's bytes as a text row: carried as they came when they are ASCII up to the first zero
// byte, converted into the row otherwise.
#include "shared/receiving/ReceivedRow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Row {
  CString line;
  ReceivedRowMarks marks;
};

Row RowOf(const std::string& bytes) {
  Row row{CString(u"Server message: "), {}};
  AddReceivedBytes(row.line, bytes, CurrentReceivedRowForm(), row.marks);
  return row;
}

// A zero byte, or one above 0x7F, at every place around the sixteen-byte steps the scan takes,
// and both in either order: what the row carries is the text up to the first zero, and only when
// all of that text is ASCII.
TEST(ReceivedRow, AsciiUpToTheFirstZeroIsCarriedAsItCameAndAnythingElseIsConverted) {
  for (const std::size_t size : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 1024u}) {
    std::string ascii(size, 'a');
    for (std::size_t i = 0; i < size; ++i) ascii[i] = static_cast<char>('!' + i % 90);
    SCOPED_TRACE(size);

    const Row plain = RowOf(ascii);
    EXPECT_EQ(plain.marks.bytes, ascii);
    EXPECT_EQ(plain.line, CString(u"Server message: "));

    for (std::size_t at = 0; at < size; ++at) {
      SCOPED_TRACE(at);
      std::string zero = ascii;
      zero[at] = '\0';
      const Row zeroRow = RowOf(zero);
      if (at == 0) {
        EXPECT_TRUE(zeroRow.marks.bytes.empty());
      } else {
        EXPECT_EQ(zeroRow.marks.bytes, ascii.substr(0, at));
      }

      std::string high = ascii;
      high[at] = static_cast<char>(0xE9);
      const Row highRow = RowOf(high);
      EXPECT_TRUE(highRow.marks.bytes.empty());
      EXPECT_GT(highRow.line.GetLength(), CString(u"Server message: ").GetLength()) << "converted into the row";

      if (at + 1 < size) {
        std::string zeroThenHigh = zero;
        zeroThenHigh[at + 1] = static_cast<char>(0xE9);
        if (at > 0) {
          EXPECT_EQ(RowOf(zeroThenHigh).marks.bytes, ascii.substr(0, at)) << "past the zero, nothing counts";
        }
        std::string highThenZero = high;
        highThenZero[at + 1] = '\0';
        EXPECT_TRUE(RowOf(highThenZero).marks.bytes.empty());
      }
    }
  }
}

}  // namespace
