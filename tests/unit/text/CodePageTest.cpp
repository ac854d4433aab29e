// Code-page conversion over the charsets the programs meet: the locale's UTF-8, a Western
// single-byte page and two double-byte pages whose trail bytes can look like ASCII.
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

#include "platform/text/CString.h"

namespace {

// Converts in two calls: the first, with no destination, counts the bytes, and the second fills a
// string of exactly that size. The explicit length keeps a terminator out of the result and lets
// the text contain zeros.
std::string ToBytes(UINT codePage, std::u16string_view text, BOOL* usedDefault = nullptr) {
  const int length = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  // The destination has no spare room, so a count that came out too small makes this call fail
  // instead of passing unnoticed.
  const int written = WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), needed, nullptr, usedDefault);
  EXPECT_EQ(written, needed) << "counting and converting disagree";
  return bytes;
}

// The same two steps in the other direction. Because the sizes are compared in here, each test
// that uses the helper also checks that counting and converting agree.
std::u16string ToWide(UINT codePage, std::string_view bytes) {
  const int length = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  const int written = MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), needed);
  EXPECT_EQ(written, needed) << "counting and converting disagree";
  return text;
}

// Also used by the tests that go one way only. There text and bytes are still a pair of input and
// expected output, but converting back would not give the input.
struct RoundTrip {
  const char* name;
  UINT codePage;
  std::u16string text;
  std::string bytes;
};

TEST(CodePage, RoundTripsTextThatTheCharsetHas) {
  // The rows with an ASCII-looking trail byte are the ones that catch byte-by-byte handling. In 83
  // 5C 5C the first 5C belongs to the katakana character and the second is a real backslash; in 81
  // 40 40 the same holds for the at sign.
  const RoundTrip cases[] = {
      {"utf8 ascii", CP_UTF8, u"hello", "hello"},
      {"utf8 two and three bytes", CP_UTF8, u"h\u00e9 \u20ac", "h\xC3\xA9 \xE2\x82\xAC"},
      {"utf8 outside the BMP", CP_UTF8, u"\U0001F600!", "\xF0\x9F\x98\x80!"},
      {"cp1252", CP_WESTERN, u"caf\u00e9 \u20ac", "caf\xE9 \x80"},
      {"gbk", CP_GBK, u"\u4e2d\u6587abc", "\xD6\xD0\xCE\xC4" "abc"},
      {"gbk trail byte in ASCII range", CP_GBK, u"\u4e02@\u4e02x", "\x81\x40@\x81\x40x"},
      {"cp932", CP_SHIFT_JIS, u"\u65e5\u672c", "\x93\xFA\x96\x7B"},
      {"cp932 backslash and tilde are ASCII", CP_SHIFT_JIS, u"\\~", "\\~"},
      {"cp932 trail byte is a backslash", CP_SHIFT_JIS, u"\u30bd\\", "\x83\x5C\\"},
      {"cp932 half-width katakana", CP_SHIFT_JIS, u"\uff71", "\xB1"},
      {"ascii", CP_US_ASCII, u"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToBytes(c.codePage, c.text), c.bytes) << c.name;
    EXPECT_EQ(ToWide(c.codePage, c.bytes), c.text) << c.name;
  }
}

TEST(CodePage, CharactersTheCharsetLacksBecomeQuestionMarks) {
  // A surrogate pair the charset lacks counts as one character and gives one question mark; a lone
  // surrogate also gives one. The literal with D800 is split before the b because b is a hex digit
  // and would be read as part of the escape.
  const RoundTrip cases[] = {
      {"cp1252 lacks CJK", CP_WESTERN, u"a\u4e2db", "a?b"},
      {"a pair is one character", CP_GBK, u"\U0001F600\u4e2d", "?\xD6\xD0"},
      {"ascii lacks accents", CP_US_ASCII, u"\u00e9t\u00e9", "?t?"},
      {"utf8 lone high surrogate", CP_UTF8, u"a\xD800" u"b", "a?b"},
      {"utf8 lone low surrogate", CP_UTF8, u"\xDC00", "?"},
      {"utf8 high surrogate at the end", CP_UTF8, u"a\xD800", "a?"},
      {"cp1252 lone surrogate", CP_WESTERN, u"\xDC00x", "?x"},
      {"cp932 high surrogate at the end", CP_SHIFT_JIS, u"\u65e5\xD83D", "\x93\xFA?"},
  };
  for (const auto& c : cases) {
    BOOL usedDefault = FALSE;
    EXPECT_EQ(ToBytes(c.codePage, c.text, &usedDefault), c.bytes) << c.name;
    // A question mark in the output could also have been typed, so the flag is what tells a
    // replacement from real text.
    EXPECT_TRUE(usedDefault) << c.name;
  }
  // Starts as TRUE so that the check below passes only if the call itself writes FALSE.
  BOOL usedDefault = TRUE;
  ToBytes(CP_WESTERN, u"fine", &usedDefault);
  EXPECT_FALSE(usedDefault);
}

// In UTF-8 each byte of a broken sequence gets its own U+FFFD, so E4 B8 without its third byte
// gives two. In GBK a lead byte with a bad trail gives one, and the blank after it is kept, not
// swallowed with the lead.
TEST(CodePage, InvalidBytesBecomeOneReplacementEach) {
  const RoundTrip cases[] = {
      {"utf8 stray bytes", CP_UTF8, u"\uFFFD\uFFFDa", "\xFF\xFE" "a"},
      {"utf8 cut at the end", CP_UTF8, u"a\uFFFD\uFFFD", "a\xE4\xB8"},
      {"utf8 cut before ASCII", CP_UTF8, u"\uFFFD\uFFFDz", "\xE4\xB8z"},
      {"utf8 overlong", CP_UTF8, u"\uFFFD\uFFFD", "\xC0\xAF"},
      {"utf8 encoded surrogate", CP_UTF8, u"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"},
      {"utf8 above U+10FFFF", CP_UTF8, u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80"},
      {"ascii high byte", CP_US_ASCII, u"a\uFFFD", "a\x80"},
      {"cp1252 unassigned", CP_WESTERN, u"\uFFFDx", "\x81x"},
      {"gbk character cut in half", CP_GBK, u"a\uFFFD", "a\x81"},
      {"gbk lead with a bad trail", CP_GBK, u"\uFFFD ", "\x81 "},
      {"gbk invalid lead", CP_GBK, u"\uFFFD\u4e2d", "\xFF\xD6\xD0"},
      {"cp932 character cut in half", CP_SHIFT_JIS, u"\u65e5\uFFFD", "\x93\xFA\x93"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(c.codePage, c.bytes), c.text) << c.name;
  }
}

// Random bytes are mostly invalid, so this leans on the replacement path. As no byte yields more
// than one unit, a destination with as many units as the source has bytes is large enough.
TEST(CodePage, NeverMoreUnitsThanBytesAndCountMatchesConversion) {
  // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  for (UINT codePage : {CP_UTF8, CP_WESTERN, CP_GBK, CP_SHIFT_JIS, CP_US_ASCII}) {
    for (int round = 0; round < 20; ++round) {
      // At least one byte, up to 600: an empty source converts to nothing and would fail the check
      // for a non-empty result.
      std::string bytes(1 + static_cast<std::size_t>(random() % 600), '\0');
      for (char& b : bytes) b = static_cast<char>(byte(random));
      const std::u16string text = ToWide(codePage, bytes);
      EXPECT_GT(text.size(), 0u) << codePage;
      EXPECT_LE(text.size(), bytes.size()) << codePage;
    }
  }
}

// Covers how the two calls use their lengths. A return of 0 stands for failure as well as for
// nothing to convert, so a caller can't tell them apart by the count alone.
TEST(CodePage, LengthRules) {
  // -1 takes the terminator along and counts it.
  char16_t wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"ab");
  char narrow[8] = {};
  // Two bytes for the character and one for the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, u"\u4e2d", -1, narrow, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(narrow), "\xD6\xD0");

  // Only the given length is read.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", 2, nullptr, 0), 2);

  // A destination too small fails as a whole; a destination of length 0 only counts.
  EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0, "abc\xD6\xD0", 5, wide, 3), 0);
  // Five bytes make four units, as D6 D0 is one character. That is why the three units offered
  // above were too few.
  EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0, "abc\xD6\xD0", 5, wide, 0), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, u"a\u4e2d", 2, narrow, 2, nullptr, nullptr), 0);
  // One byte for the a and three for U+4E2D in UTF-8 make four, one more than the space given.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\u4e2d", 2, narrow, 3, nullptr, nullptr), 0);

  // Nothing to convert, or a code page we do not know.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", 3, nullptr, 0), 0);
  EXPECT_EQ(WideCharToMultiByte(12345, 0, u"abc", 3, nullptr, 0, nullptr, nullptr), 0);
}

// The sizes go well past a small internal buffer, and 5000 GBK characters make exactly 10000
// bytes. A character split or lost where two passes meet would change the text that comes back.
TEST(CodePage, LargeBuffersConvertWhole) {
  // Larger than one pass through the conversion's scratch space.
  const std::u16string chinese(5000, u'\u4e2d');
  EXPECT_EQ(ToBytes(CP_GBK, chinese).size(), 10000u);
  EXPECT_EQ(ToWide(CP_GBK, ToBytes(CP_GBK, chinese)), chinese);
  const std::u16string accents(9000, u'\u00e9');
  EXPECT_EQ(ToWide(CP_WESTERN, ToBytes(CP_WESTERN, accents)), accents);
}

// The locale belongs to the whole process, so it is put back after the test, even when an
// assertion ends it early. Otherwise later tests would run under the locale set here.
class LocaleCharset : public testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }
  // Copied into a string at once, because a later setlocale call may overwrite what the returned
  // pointer refers to. A null locale only asks and changes nothing.
  std::string m_saved = std::setlocale(LC_ALL, nullptr);
};

// The same two bytes are read under both locales: as ASCII they are two invalid bytes and give two
// units, as UTF-8 they are one character. CP_THREAD_ACP must therefore look at the locale on each
// call and not remember the first answer. The test needs the C.UTF-8 locale on the machine.
TEST_F(LocaleCharset, FollowsTheLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_STREQ(CodePageCharset(CP_THREAD_ACP), "ASCII");
  EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "\xC3\xA9", 2, nullptr, 0), 2);  // not valid ASCII

  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  EXPECT_STREQ(CodePageCharset(CP_THREAD_ACP), "UTF-8");
  EXPECT_STREQ(CodePageCharset(CP_ACP), "UTF-8");
  EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "\xC3\xA9", 2, nullptr, 0), 1);
}

// Received ASCII goes to the list unconverted only where the charset keeps it as it is.
TEST(CodePage, KnowsWhichCharsetsKeepAsciiAsItIs) {
  // The double-byte pages count as well, although their trail bytes can fall in the ASCII range:
  // what matters is that pure ASCII text keeps its bytes.
  for (const UINT codePage : {CP_UTF8, CP_WESTERN, CP_US_ASCII, CP_SHIFT_JIS, CP_GBK}) EXPECT_TRUE(KeepsAsciiAsItIs(codePage)) << codePage;
  EXPECT_FALSE(KeepsAsciiAsItIs(12345)) << "a code page with no charset";
}

}  // namespace
