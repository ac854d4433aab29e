// The split's text: what --split, the settings file and a profile say, read and written back.
#include "platform/text/SplitSpec.h"

#include <gtest/gtest.h>

namespace {

struct Good {
  const char* text;
  const char* canonical;  // as written back
  const char* description;
};

TEST(SplitSpecTest, EachKindReadsAndIsWrittenBackAndDescribed) {
  const Good rows[] = {
      {"read", "read", "by read"},
      {"delimiter:0a", "delimiter:0a", "at delimiter 0A"},
      {"delimiter:0D0a", "delimiter:0d0a", "at delimiter 0D 0A"},
      {"length:4:2:be:0", "length:4:2:be:0", "by a 2-byte big-endian length field at offset 4, adjusted by 0"},
      {"length:1:varint:be:0", "length:1:varint:be:0", "by a varint length field at offset 1, adjusted by 0"},
      {"length:0:4:le:-4", "length:0:4:le:-4", "by a 4-byte little-endian length field at offset 0, adjusted by -4"},
      {"length:0:1:le:65536", "length:0:1:le:65536", "by a 1-byte length field at offset 0, adjusted by 65536"},
      {"fixed:1", "fixed:1", "every 1 byte"},
      {"fixed:65536", "fixed:65536", "every 65536 bytes"},
      {"pause:10", "pause:10", "after a pause of 10 ms"},
      {"pause:10000", "pause:10000", "after a pause of 10000 ms"},
  };
  for (const Good& row : rows) {
    std::string problem;
    const std::optional<SplitChoice> choice = ParseSplitSpec(row.text, &problem);
    ASSERT_TRUE(choice) << row.text << ": " << problem;
    EXPECT_EQ(SplitSpecText(*choice), row.canonical);
    EXPECT_EQ(SplitDescription(*choice), row.description);
    EXPECT_EQ(ParseSplitSpec(SplitSpecText(*choice)), choice) << row.text;
  }
}

TEST(SplitSpecTest, AnythingElseIsRefusedWithWhatIsWrong) {
  struct Bad {
    const char* text;
    const char* problem;
  };
  const Bad rows[] = {
      {"", "read, delimiter:HEX, length:OFFSET:SIZE:ENDIAN:ADJUST, fixed:N or pause:MS"},
      {"lines", "read, delimiter:HEX, length:OFFSET:SIZE:ENDIAN:ADJUST, fixed:N or pause:MS"},
      {"read:1", "read, delimiter:HEX, length:OFFSET:SIZE:ENDIAN:ADJUST, fixed:N or pause:MS"},
      {"delimiter:", "the delimiter is 1 to 16 bytes as hex pairs (delimiter:0d0a)"},
      {"delimiter:0", "the delimiter is 1 to 16 bytes as hex pairs (delimiter:0d0a)"},
      {"delimiter:0g", "the delimiter is 1 to 16 bytes as hex pairs (delimiter:0d0a)"},
      {"delimiter:000102030405060708090a0b0c0d0e0f10", "the delimiter is 1 to 16 bytes as hex pairs (delimiter:0d0a)"},
      {"length:4:2:be", "length:OFFSET:SIZE:ENDIAN:ADJUST, SIZE 1, 2, 4 or varint, ENDIAN be or le (length:4:2:be:0)"},
      {"length:x:2:be:0", "the length field's OFFSET is 0 to 65532"},
      {"length:65533:2:be:0", "the length field's OFFSET is 0 to 65532"},
      {"length:4:3:be:0", "the length field's SIZE is 1, 2, 4 or varint"},
      {"length:4:2:BE:0", "the length field's ENDIAN is be or le"},
      {"length:4:2:be:+1", "the length field's ADJUST is -65536 to 65536"},
      {"length:4:2:be:-65537", "the length field's ADJUST is -65536 to 65536"},
      {"fixed:0", "a fixed length is 1 to 65536 bytes"},
      {"fixed:65537", "a fixed length is 1 to 65536 bytes"},
      {"pause:9", "a pause is 10 to 10000 ms"},
      {"pause:10001", "a pause is 10 to 10000 ms"},
      {"pause:1e3", "a pause is 10 to 10000 ms"},
  };
  for (const Bad& row : rows) {
    std::string problem;
    EXPECT_FALSE(ParseSplitSpec(row.text, &problem)) << row.text;
    EXPECT_EQ(problem, row.problem) << row.text;
  }
}

TEST(SplitSpecTest, ADelimiterIsTypedAsHexOrAsTextWithEscapes) {
  EXPECT_EQ(ParseDelimiter("0D 0a", true), "\r\n");
  EXPECT_EQ(ParseDelimiter("\\r\\n", false), "\r\n");
  EXPECT_EQ(ParseDelimiter("END\\x00\\\\", false), std::string("END\0\\", 5));
  std::string problem;
  EXPECT_FALSE(ParseDelimiter("0D 0", true, &problem));
  EXPECT_EQ(problem, "Type pairs of hex digits, such as 0D 0A.");
  EXPECT_FALSE(ParseDelimiter("\\q", false, &problem));
  EXPECT_EQ(problem, "Use the escapes \\n \\r \\t \\0 \\\\ \\xHH.");
  EXPECT_FALSE(ParseDelimiter("", false, &problem));
  EXPECT_EQ(problem, "A delimiter is 1 to 16 bytes.");
  EXPECT_FALSE(ParseDelimiter("12345678901234567", false, &problem));
  EXPECT_EQ(problem, "A delimiter is 1 to 16 bytes.");
}

}  // namespace
