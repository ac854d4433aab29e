// CString: formatting with the conversions the programs use, and the search and slicing helpers.
#include "platform/text/CString.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct FormatCase {
  const char* name;
  CString result;
  const char16_t* expected;
};

// Each case gets a fresh CString, so no row can see what another one left behind.
CString Formatted(auto&&... build) {
  CString s;
  s.Format(build...);
  return s;
}

TEST(CStringFormat, Conversions) {
  const CString word(u"Send");
  // The conversion gives the sign, and the argument's type gives the width: an int of -1 prints as
  // 4294967295 under %u, while 64-bit values keep all their digits. A conversion that is not
  // supported stays as text and takes no argument, so in "%x %5d %ls %d" the 9 goes to the final
  // %d. One without an argument left stays as written too.
  const FormatCase cases[] = {
      {"signed", Formatted(u"%d|%d|%d", 0, -5, INT_MIN), u"0|-5|-2147483648"},
      {"unsigned", Formatted(u"%u|%u", 7u, 4000000000u), u"7|4000000000"},
      {"negative int as unsigned is 32-bit", Formatted(u"%u", -1), u"4294967295"},
      {"large unsigned as signed is 32-bit", Formatted(u"%d", 4294967295u), u"-1"},
      {"64-bit values", Formatted(u"%d %u", -5000000000LL, 5000000000ULL), u"-5000000000 5000000000"},
      {"wide string and CString", Formatted(u"[%s][%s]", u"a\u00e9\u4e2d", word), u"[a\u00e9\u4e2d][Send]"},
      {"null string is empty", Formatted(u"[%s]", static_cast<LPCWSTR>(nullptr)), u"[]"},
      {"percent", Formatted(u"100%% of %d", 3), u"100% of 3"},
      {"others stay as written", Formatted(u"%x %5d %ls %d", 9), u"%x %5d %ls 9"},
      {"trailing percent", Formatted(u"50%"), u"50%"},
      {"missing argument", Formatted(u"%d and %s"), u"%d and %s"},
      {"socket error line", Formatted(u" %s failed with error id %d: %s", u"Connect", 10061, u"Refused"),
       u" Connect failed with error id 10061: Refused"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.str(), std::u16string(c.expected)) << c.name;
  }
}

TEST(CStringFormat, FormatReplacesEarlierContent) {
  CString s(u"old text");
  s.Format(u"%d", 1);
  EXPECT_EQ(s, u"1");
}

TEST(CString, FindLeftMid) {
  const CString s(u"abcabc");
  EXPECT_EQ(s.Find(u'b'), 1);
  // The start index is part of the search, and the result still counts from the beginning of the
  // string: the b at 1 is passed over and the one at 4 found.
  EXPECT_EQ(s.Find(u'b', 2), 4);
  EXPECT_EQ(s.Find(u'z'), -1);
  // A start equal to the length is allowed and finds nothing.
  EXPECT_EQ(s.Find(u'a', 6), -1);
  EXPECT_EQ(s.Find(u"ca"), 2);
  EXPECT_EQ(s.Find(u"bc", 2), 4);
  EXPECT_EQ(s.Find(u"x"), -1);

  EXPECT_EQ(s.Left(2), u"ab");
  // Counts and starts outside the string are clamped: too many gives what there is, a negative
  // count or a start past the end gives an empty string.
  EXPECT_EQ(s.Left(99), u"abcabc");
  EXPECT_EQ(s.Left(-1), u"");
  EXPECT_EQ(s.Mid(4), u"bc");
  EXPECT_EQ(s.Mid(1, 2), u"bc");
  EXPECT_EQ(s.Mid(5, 10), u"c");
  EXPECT_EQ(s.Mid(9), u"");
}

TEST(CString, GetBufferAndReleaseBuffer) {
  CString s;
  LPWSTR p = s.GetBuffer(8);
  p[0] = u'h';
  p[1] = u'i';
  p[2] = 0;
  s.ReleaseBuffer();  // cuts at the first zero
  EXPECT_EQ(s, u"hi");

  // The earlier "hi" survives the new GetBuffer call, so only the units from index 2 on are
  // written.
  p = s.GetBuffer(4);
  p[2] = u'!';
  p[3] = u'?';
  // With a length given, no zero is needed, and the question mark at index 3 is cut off.
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, u"hi!");
}

TEST(CString, Utf8RoundTrip) {
  // The four characters take 1, 2, 3 and 4 bytes in UTF-8, and the last is a surrogate pair in
  // UTF-16, so each encoded length is covered.
  const std::u16string text = u"a\u00e9\u4e2d\U0001F600";
  EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u""), "");
}

}  // namespace
