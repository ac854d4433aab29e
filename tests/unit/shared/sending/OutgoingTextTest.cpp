// Typed text as wire bytes, and the fixed send buffer that carries them.
#include "shared/sending/OutgoingText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The Thai letter U+0E01 is not in GBK and becomes a question mark, which looks the same as the
// typed one before it. Comparing whole strings also checks the length, so a terminator carried
// along would fail the test.
TEST(OutgoingText, ConvertsWithoutTerminator) {
  EXPECT_EQ(ConvertOutgoingText(CString(u"hi \u00e9"), CP_UTF8), "hi \xC3\xA9");
  EXPECT_EQ(ConvertOutgoingText(CString(u"\u4e2d?\u0e01"), CP_GBK), "\xD6\xD0??");
  EXPECT_EQ(ConvertOutgoingText(CString(), CP_UTF8), "");
}

struct SizeCase {
  const char* name;
  UINT codePage;
  std::u16string text;
  std::size_t bytes;
  bool fits;
};

// The conversion does not apply the limit itself: 5000 GBK characters come back as all 10000
// bytes. The comparison with kMaxSendBytes is made here, on the converted size.
TEST(OutgoingText, SizeAgainstTheSendLimit) {
  const SizeCase cases[] = {
      {"8191 single-byte characters", CP_WESTERN, std::u16string(8191, u'\u00e9'), 8191, true},
      {"8192 single-byte characters", CP_WESTERN, std::u16string(8192, u'\u00e9'), 8192, false},
      {"4000 double-byte characters", CP_GBK, std::u16string(4000, u'\u4e2d'), 8000, true},
      {"5000 double-byte characters", CP_GBK, std::u16string(5000, u'\u4e2d'), 10000, false},
  };
  for (const auto& c : cases) {
    const std::string converted = ConvertOutgoingText(CString(c.text), c.codePage);
    EXPECT_EQ(converted.size(), c.bytes) << c.name;
    EXPECT_EQ(converted.size() <= static_cast<std::size_t>(kMaxSendBytes), c.fits) << c.name;
  }
}

TEST(SendBuffer, HoldsTheTextThenZeros) {
  const SendBuffer buffer(std::string("abc"));
  // Four bytes are compared so that the literal's own terminator is checked too.
  EXPECT_EQ(std::memcmp(buffer.Data(), "abc", 4), 0);
  for (int i = 3; i < kSendBufferSize; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
}

TEST(SendBuffer, LongestTextKeepsItsTerminator) {
  const std::string longest(kMaxSendBytes, 'x');
  const SendBuffer buffer(longest);
  // Both ends matter: the longest allowed text must arrive uncut and still leave the last byte of
  // the buffer zero.
  EXPECT_EQ(std::memcmp(buffer.Data(), longest.data(), longest.size()), 0);
  EXPECT_EQ(buffer.Data()[kSendBufferSize - 1], 0);

  // Too long for the buffer: cut, never written past the end.
  const SendBuffer cut(std::string(20000, 'y'));
  // The last but one byte is still text, so the cut leaves out no more than it has to for the
  // terminator.
  EXPECT_EQ(cut.Data()[kSendBufferSize - 2], 'y');
  EXPECT_EQ(cut.Data()[kSendBufferSize - 1], 0);
}

}  // namespace
