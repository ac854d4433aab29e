// The bytes of one Send: escapes, then the conversion of the typed parts, then the line ending,
// all within the send buffer's limit.
#include "shared/sending/OutgoingBytes.h"

#include <gtest/gtest.h>

#include "shared/sending/OutgoingText.h"

namespace {

// bytes is a std::string rather than a C string because several rows expect a zero byte inside the
// result. Such a row must build its value with an explicit length, or the literal would be cut at
// its first zero.
struct BytesCase {
  const char* name;
  std::u16string text;
  SendSettings settings;
  UINT codePage;
  std::string bytes;
};

// Each row goes through MakeOutgoingBytes whole, so a row fails if a step runs in the wrong order.
// If the ending were added before the escapes were read, or escaped bytes went through the code
// page, the expected bytes would differ.
TEST(OutgoingBytes, EscapesThenConversionThenEnding) {
  const SendSettings plain{};
  // The three values are positional: line ending, then escapes, then hex. Reordering the fields of
  // SendSettings would silently change what these cases ask for.
  const SendSettings escapes{LineEnding::None, true, false};
  const auto ending = [](LineEnding e, bool esc) { return SendSettings{e, esc, false}; };
  // The GBK row shows the split: the typed character becomes D6 D0, the escape puts in a bare FF,
  // the second character becomes D6 D0 again and CR LF closes it, eight bytes in all. In the UTF-8
  // row the escaped E9 stays one byte, where a typed U+00E9 would have become C3 A9.
  const BytesCase cases[] = {
      {"defaults send the text as typed", u"a\\n\u00e9", plain, CP_WESTERN, "a\\n\xe9"},
      {"LF", u"hi", ending(LineEnding::Lf, false), CP_WESTERN, "hi\n"},
      {"CR LF", u"hi", ending(LineEnding::CrLf, false), CP_WESTERN, "hi\r\n"},
      {"CR", u"hi", ending(LineEnding::Cr, false), CP_WESTERN, "hi\r"},
      {"an ending alone for an empty text", u"", ending(LineEnding::CrLf, true), CP_WESTERN, "\r\n"},
      {"nothing for an empty text without ending", u"", escapes, CP_WESTERN, ""},
      {"escaped zero byte kept whole", u"a\\x00b\\r\\n", escapes, CP_WESTERN, std::string("a\0b\r\n", 5)},
      {"escapes and an ending", u"\\0", ending(LineEnding::Lf, true), CP_WESTERN, std::string("\0\n", 2)},
      {"single-byte text around an escape", u"\u00e9\\t\u00e9", escapes, CP_WESTERN, "\xe9\t\xe9"},
      {"double-byte text around an escape", u"\u4e2d\\xff\u4e2d", ending(LineEnding::CrLf, true), CP_GBK,
       "\xD6\xD0\xff\xD6\xD0\r\n"},
      {"escaped bytes are not converted", u"\\xe9", escapes, CP_UTF8, "\xe9"},
      {"the ending follows the whole text", u"a\\nb", ending(LineEnding::Cr, true), CP_UTF8, "a\nb\r"},
  };
  for (const auto& c : cases) {
    const OutgoingBytes outgoing = MakeOutgoingBytes(CString(c.text), c.settings, c.codePage);
    // An empty refusal means the text was accepted. It is checked apart from the bytes because an
    // accepted text may also have no bytes.
    EXPECT_EQ(outgoing.refusal, u"") << c.name;
    EXPECT_EQ(outgoing.bytes, c.bytes) << c.name;
  }
}

// Positions count from 1: a is 1, b is 2 and the backslash is 3. The refusal leaves bytes empty
// even though CR LF was asked for, so no stray ending goes out for a refused text.
TEST(OutgoingBytes, BadEscapeIsRefusedWithItsPlace) {
  const OutgoingBytes outgoing = MakeOutgoingBytes(CString(u"ab\\q"), {LineEnding::CrLf, true, false}, CP_UTF8);
  EXPECT_EQ(outgoing.refusal, u"Bad escape at character 3: \\q");
  EXPECT_TRUE(outgoing.bytes.empty());
}

TEST(OutgoingBytes, HexFieldSendsItsBytesThenTheEnding) {
  SendSettings hex{LineEnding::CrLf, true, true};  // escapes do not apply while hex is on
  struct {
    const char* name;
    std::u16string text;
    // The hex pairs spell a zero byte and then the four characters of a \x41 escape. They must
    // come out as those four characters and not as one A, which gives 1 + 4 + 2 = 7 bytes with CR
    // LF.
    std::string bytes;
  } const cases[] = {
      {"pairs, then the ending", u"00 5C 78 34 31", std::string("\0\\x41\r\n", 7)},
      {"an empty field sends the ending alone", u"", "\r\n"},
  };
  for (const auto& c : cases) {
    const OutgoingBytes outgoing = MakeOutgoingBytes(CString(c.text), hex, CP_UTF8);
    EXPECT_EQ(outgoing.refusal, u"") << c.name;
    EXPECT_EQ(outgoing.bytes, c.bytes) << c.name;
  }
  // Blanks count as characters in the position: 0, 1, the blank, then the lone 0 as character 4.
  const OutgoingBytes refused = MakeOutgoingBytes(CString(u"01 0"), hex, CP_UTF8);
  EXPECT_EQ(refused.refusal, u"Bad hex at character 4: 0");
  EXPECT_TRUE(refused.bytes.empty());
  // The limit counts the bytes, not the typed digits: 8189 bytes and CR LF fit, one more does not.
  hex.escapes = false;
  // 2 * 8189 digits make 8189 bytes, and CR LF brings them to 8191, the most that fits. The next
  // line reaches 8192 and is refused.
  EXPECT_EQ(MakeOutgoingBytes(CString(std::u16string(2 * 8189, u'a')), hex).refusal, u"");
  EXPECT_EQ(MakeOutgoingBytes(CString(std::u16string(2 * 8190, u'a')), hex).refusal, u"Send data is over send buffer!");
}

struct LimitCase {
  const char* name;
  std::u16string text;
  SendSettings settings;
  UINT codePage;
  bool fits;
};

// The rows come in pairs around the limit of 8191 bytes. In GBK, 4094 characters make 8188 bytes
// and 8190 with CR LF; one more character makes 8192, so that text is refused although it is only
// 4095 characters long.
TEST(OutgoingBytes, LimitCountsTheFinalBytes) {
  const SendSettings crlf{LineEnding::CrLf, false, false};
  const SendSettings escapes{LineEnding::None, true, false};
  const LimitCase cases[] = {
      {"8191 single-byte characters", std::u16string(8191, u'\u00e9'), {}, CP_WESTERN, true},
      {"8189 characters and CR LF", std::u16string(8189, u'a'), crlf, CP_WESTERN, true},
      {"8190 characters and CR LF", std::u16string(8190, u'a'), crlf, CP_WESTERN, false},
      {"4094 double-byte characters and CR LF", std::u16string(4094, u'\u4e2d'), crlf, CP_GBK, true},
      {"4095 double-byte characters and CR LF", std::u16string(4095, u'\u4e2d'), crlf, CP_GBK, false},
      // Four typed characters make one byte: the limit counts what is sent, not what is typed.
      {"8191 escaped bytes", [] {
         std::u16string text;
         for (int i = 0; i < 8191; ++i) text += u"\\x41";
         return text;
       }(), escapes, CP_WESTERN, true},
      {"8192 escaped bytes", [] {
         std::u16string text;
         // Here each escape is two typed characters, so 16384 of them make 8192 bytes, one too
         // many.
         for (int i = 0; i < 8192; ++i) text += u"\\0";
         return text;
       }(), escapes, CP_WESTERN, false},
  };
  for (const auto& c : cases) {
    const OutgoingBytes outgoing = MakeOutgoingBytes(CString(c.text), c.settings, c.codePage);
    if (c.fits) {
      EXPECT_EQ(outgoing.refusal, u"") << c.name;
      EXPECT_LE(outgoing.bytes.size(), static_cast<std::size_t>(kMaxSendBytes)) << c.name;
    } else {
      EXPECT_EQ(outgoing.refusal, u"Send data is over send buffer!") << c.name;
    }
  }
}

// Follows zero bytes at the start and the end of a text from the escapes into the fixed buffer,
// where a copy that stopped at a terminator would lose them.
TEST(OutgoingBytes, ZeroBytesSurviveTheSendBuffer) {
  const OutgoingBytes outgoing = MakeOutgoingBytes(CString(u"\\0a\\0"), {LineEnding::None, true, false}, CP_UTF8);
  ASSERT_EQ(outgoing.bytes, std::string("\0a\0", 3));
  const SendBuffer buffer(outgoing.bytes);
  // The length must be given: a string built from the pointer alone would end at the leading zero
  // and be empty.
  EXPECT_EQ(std::string(buffer.Data(), 3), outgoing.bytes);
}

}  // namespace
