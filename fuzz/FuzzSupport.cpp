// Reference conversions for the fuzz targets, written apart from platform/text/CodePage.cpp: the
// UTF-8 decoder works from the bit patterns rather than byte ranges, CP1252 is a table, and the
// double-byte charsets go through iconv one character at a time with no fast paths.
#include "fuzz/FuzzSupport.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/text/CodePage.h"

namespace fuzz {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
// The order matters twice: PickCodePage takes a selector modulo the length, so 7 picks index 2,
// CP_SHIFT_JIS, and AnswersFor uses the same index for its tables.
constexpr UINT kCodePages[] = {CP_UTF8, CP_GBK, CP_SHIFT_JIS, CP_WESTERN, CP_US_ASCII};

// Windows-1252 from 0x80 to 0x9F; 0 marks the five bytes it leaves undefined. The rest of the
// upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Expects a code point up to 0x10FFFF. Above 0xFFFF it becomes a surrogate pair: 0x1F600 less
// 0x10000 is 0xF600, whose top bits 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  }
}

std::u16string DecodeUtf8(const unsigned char* p, std::size_t n) {
  // Indexed by sequence length: the smallest code point that needs that many bytes. Anything lower
  // is an overlong form, such as C0 80 for 0.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  std::u16string out;
  for (std::size_t i = 0; i < n;) {
    const unsigned b = p[i];
    // The sequence length the lead byte announces by its leading one bits; 0 for a trail byte
    // or a byte no sequence starts with.
    const int ones = std::countl_one(static_cast<unsigned char>(b));
    const std::size_t length = ones == 0 ? 1 : ones >= 2 && ones <= 4 ? static_cast<std::size_t>(ones) : 0;
    // The length test keeps the trail byte loop inside the input; a sequence cut off by the end is
    // invalid from its lead byte on.
    bool valid = length != 0 && i + length <= n;
    // The mask keeps the payload bits of a lead byte: for length 3 it is 0x0F, so E2 gives 2. For
    // length 1 it would drop bit 6, which is why ASCII is appended from b itself below.
    char32_t cp = valid ? (b & (0x7Fu >> length)) : 0;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (p[i + k] & 0xC0) == 0x80;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    if (valid && length > 1) {
      // Well-formed bit patterns can still be overlong, beyond Unicode or an encoded surrogate;
      // none of these may reach AppendCodePoint.
      valid = cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (valid) {
      AppendCodePoint(out, length == 1 ? char32_t{b} : cp);
      i += length;
    } else {
      // Only one byte is given up, so the rest is decoded afresh: E2 82 41 gives two U+FFFD and
      // then "A".
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

// Takes one character as CharacterAt cuts it: two units are taken for a surrogate pair without a
// check, and a single surrogate has no encoding.
std::optional<std::string> EncodeUtf8(std::u16string_view c) {
  char32_t cp = c[0];
  if (c.size() == 2) {
    cp = 0x10000 + ((char32_t{c[0]} - 0xD800) << 10) + (char32_t{c[1]} - 0xDC00);
  } else if (cp >= 0xD800 && cp <= 0xDFFF) {
    return std::nullopt;
  }
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Four, six and six bits: 0x20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::optional<std::string> EncodeCp1252(std::u16string_view c) {
  if (c.size() != 1) return std::nullopt;
  const char16_t u = c[0];
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return std::string(1, static_cast<char>(u));
  // Only the irregular range is left to search, and the position found gives the byte: 0x20AC is
  // at 0, hence 0x80. The 0 entries cannot match, since u is at least 0x80 here.
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == u) return std::string(1, static_cast<char>(0x80 + i));
  }
  return std::nullopt;
}

// The iconv descriptors of a double-byte charset, opened once.
struct Iconv {
  iconv_t toWide;
  iconv_t fromWide;
};

const Iconv& IconvFor(UINT codePage) {
  // The byte order is named outright so that iconv writes no byte order mark and its output can be
  // read directly as char16_t.
  constexpr const char* wide = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
  // Both charsets are opened on the first call, whichever is asked for, and stay open until the
  // process ends.
  static const Iconv gbk{iconv_open(wide, "GBK"), iconv_open("GBK", wide)};
  static const Iconv cp932{iconv_open(wide, "CP932"), iconv_open("CP932", wide)};
  const Iconv& c = codePage == CP_GBK ? gbk : cp932;
  if (c.toWide == reinterpret_cast<iconv_t>(-1) || c.fromWide == reinterpret_cast<iconv_t>(-1)) {
    Fail("iconv has no converter for " + std::string(CodePageName(codePage)));
  }
  return c;
}

// What iconv makes of one byte, or of a lead byte and the byte after it, asked once and
// remembered: inputs repeat the same bytes endlessly, and an iconv call for each would be most of
// the time a run takes.
constexpr std::int32_t kUnknown = -1;
// The markers are negative because a stored unit is 0 to 0xFFFF; DecodeDoubleByte needs just one
// test, below zero, to tell a failure from a character.
constexpr std::int32_t kInvalid = -2;
constexpr std::int32_t kIncomplete = -3;  // a lead byte: the character needs the next byte too

std::int32_t AskIconv(UINT codePage, const unsigned char* p, std::size_t length) {
  const iconv_t cd = IconvFor(codePage).toWide;
  char16_t units[4];
  char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
  std::size_t inLeft = length;
  char* to = reinterpret_cast<char*>(units);
  std::size_t toLeft = sizeof(units);
  // The descriptor is shared by all calls, so it is put back in its initial state first; an
  // earlier failed conversion must not colour this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1) && inLeft == 0) {
    // The tables have room for one unit per entry, so a character that came out as two could not
    // be remembered and ends the run instead.
    if (sizeof(units) - toLeft != sizeof(char16_t)) Fail("a double-byte character that is not one unit");
    return units[0];
  }
  // EINVAL is iconv's word for input that stops in the middle of a character; another error means
  // the bytes are no character at all.
  return errno == EINVAL ? kIncomplete : kInvalid;
}

std::u16string DecodeDoubleByte(UINT codePage, const unsigned char* p, std::size_t n) {
  // Answers kept across calls, one table per charset: single is indexed by the byte, pair by lead
  // and trail together, so 81 40 is entry 0x8140.
  struct Table {
    std::vector<std::int32_t> single = std::vector<std::int32_t>(256, kUnknown);
    std::vector<std::int32_t> pair = std::vector<std::int32_t>(65536, kUnknown);
  };
  static Table gbk;
  static Table cp932;
  Table& table = codePage == CP_GBK ? gbk : cp932;

  std::u16string out;
  for (std::size_t i = 0; i < n;) {
    // A reference, so that the answer asked for below lands in the table.
    std::int32_t& single = table.single[p[i]];
    if (single == kUnknown) single = AskIconv(codePage, p + i, 1);
    std::int32_t unit = single;
    std::size_t taken = 1;
    // A lead byte that ends the input skips this block, keeps the negative kIncomplete and so
    // becomes U+FFFD.
    if (single == kIncomplete && i + 1 < n) {
      std::int32_t& pair = table.pair[p[i] << 8 | p[i + 1]];
      if (pair == kUnknown) pair = AskIconv(codePage, p + i, 2);
      unit = pair;
      taken = 2;
    }
    // A byte that starts no character, or a lead byte without its trail byte, is one U+FFFD and
    // the next byte is looked at afresh.
    if (unit < 0) {
      out += kReplacement;
      ++i;
    } else {
      out += static_cast<char16_t>(unit);
      i += taken;
    }
  }
  return out;
}

// Gives nothing when the charset lacks the character. Input units are passed as bytes in native
// order, which matches the wide encoding IconvFor chose.
std::optional<std::string> EncodeDoubleByte(UINT codePage, std::u16string_view c) {
  const iconv_t cd = IconvFor(codePage).fromWide;
  char bytes[16];
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(c.data()));
  std::size_t inLeft = c.size() * sizeof(char16_t);
  char* to = bytes;
  std::size_t toLeft = sizeof(bytes);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // A call without input makes iconv write out whatever it still holds back; without it the result
  // could lack its last bytes.
  if (iconv(cd, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(bytes, sizeof(bytes) - toLeft);
}

}  // namespace

UINT PickCodePage(std::uint8_t selector) { return kCodePages[selector % std::size(kCodePages)]; }

const char* CodePageName(UINT codePage) {
  switch (codePage) {
    case CP_UTF8: return "UTF-8";
    case CP_GBK: return "GBK";
    case CP_SHIFT_JIS: return "CP932";
    case CP_WESTERN: return "CP1252";
    case CP_US_ASCII: return "ASCII";
    default: return "?";
  }
}

std::u16string Decode(UINT codePage, const unsigned char* bytes, std::size_t length) {
  switch (codePage) {
    case CP_UTF8:
      return DecodeUtf8(bytes, length);
    case CP_GBK:
    case CP_SHIFT_JIS:
      return DecodeDoubleByte(codePage, bytes, length);
    // The single-byte charsets: one unit out for each byte in. In CP1252, 0x80 gives 0x20AC, while
    // the undefined 0x81 finds a 0 in the table and stays U+FFFD.
    default: {
      std::u16string out;
      for (std::size_t i = 0; i < length; ++i) {
        const unsigned char b = bytes[i];
        char16_t u = b < 0x80 ? char16_t{b} : kReplacement;
        if (codePage == CP_WESTERN && b >= 0xA0) u = b;
        if (codePage == CP_WESTERN && b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0) u = kCp1252High[b - 0x80];
        out += u;
      }
      return out;
    }
  }
}

// Needs at to be inside the text. The result is a view into the caller's text, two units for a
// proper surrogate pair and one for anything else, a lone surrogate included.
std::u16string_view CharacterAt(std::u16string_view text, std::size_t at) {
  // Through the pointer: the string view's operator[] may be a copy traced for coverage.
  const char16_t* u = text.data() + at;
  const bool pair = u[0] >= 0xD800 && u[0] <= 0xDBFF && at + 1 < text.size() && u[1] >= 0xDC00 && u[1] <= 0xDFFF;
  return {u, pair ? std::size_t{2} : std::size_t{1}};
}

namespace {

// Needs a character of one or two units, never an empty one. An empty result means that the code
// page cannot express it.
std::optional<std::string> EncodeUncached(UINT codePage, std::u16string_view character) {
  switch (codePage) {
    case CP_UTF8:
      return EncodeUtf8(character);
    case CP_GBK:
    case CP_SHIFT_JIS:
      return EncodeDoubleByte(codePage, character);
    case CP_WESTERN:
      return EncodeCp1252(character);
    default:
      if (character.size() == 1 && character[0] < 0x80) return std::string(1, static_cast<char>(character[0]));
      return std::nullopt;
  }
}

// Each code page's answer for every single unit, remembered as it is first asked for.
struct UnitAnswers {
  // kNotAsked fills a new table, so each unit is converted at its first use only. After kLacking
  // the other two vectors keep their defaults and mean nothing.
  enum : std::uint8_t { kNotAsked, kLacking, kHas };
  std::vector<std::uint8_t> state = std::vector<std::uint8_t>(65536, kNotAsked);
  std::vector<std::string> bytes = std::vector<std::string>(65536);
  std::vector<bool> reversible = std::vector<bool>(65536);
};

// The tables lie in the order of kCodePages; a code page outside that list ends the run.
UnitAnswers& AnswersFor(UINT codePage) {
  static UnitAnswers answers[std::size(kCodePages)];
  for (std::size_t i = 0; i < std::size(kCodePages); ++i) {
    if (kCodePages[i] == codePage) return answers[i];
  }
  Fail("no answers for code page " + std::to_string(codePage));
}

// Fills the unit's entry if need be and returns the whole table. The table passed in must be the
// one AnswersFor gives for this code page, or answers of two charsets would mix.
const UnitAnswers& Answer(UINT codePage, char16_t unit, UnitAnswers& a) {
  if (a.state[unit] == UnitAnswers::kNotAsked) {
    const std::u16string_view c(&unit, 1);
    const auto bytes = EncodeUncached(codePage, c);
    a.state[unit] = bytes ? UnitAnswers::kHas : UnitAnswers::kLacking;
    if (bytes) {
      a.bytes[unit] = *bytes;
      // Reversible means that decoding the bytes gives back exactly this unit, not merely that an
      // encoding exists.
      a.reversible[unit] = Decode(codePage, reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()) == c;
    }
  }
  return a;
}

}  // namespace

std::optional<std::string> EncodeCharacter(UINT codePage, std::u16string_view character) {
  // The tables have one entry per single unit, so a surrogate pair is worked out anew each time.
  if (character.size() != 1) return EncodeUncached(codePage, character);
  const UnitAnswers& a = Answer(codePage, character[0], AnswersFor(codePage));
  if (a.state[character[0]] == UnitAnswers::kLacking) return std::nullopt;
  return a.bytes[character[0]];
}

bool Reversible(UINT codePage, std::u16string_view character) {
  if (character.size() == 1) {
    const char16_t unit = *character.data();
    const UnitAnswers& a = Answer(codePage, unit, AnswersFor(codePage));
    return a.state[unit] == UnitAnswers::kHas && a.reversible[unit];
  }
  const auto bytes = EncodeUncached(codePage, character);
  return bytes && Decode(codePage, reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()) == character;
}

// Each character without an encoding becomes one "?", a surrogate pair too: in ASCII, 0x41 0x20AC
// gives "A?" and 0xD83D 0xDE00 a single "?".
std::string Encode(UINT codePage, std::u16string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += CharacterAt(text, at).size()) {
    const std::u16string_view c = CharacterAt(text, at);
    if (c.size() == 1) {
      const char16_t unit = *c.data();
      const UnitAnswers& a = Answer(codePage, unit, AnswersFor(codePage));
      out += a.state[unit] == UnitAnswers::kHas ? std::string_view(a.bytes[unit]) : std::string_view("?");
    } else {
      out += EncodeUncached(codePage, c).value_or("?");
    }
  }
  return out;
}

// Ends the process with abort, not an exception or an exit code, after the message has been
// written out.
void Fail(const std::string& what) {
  std::fprintf(stderr, "\n==== fuzz check failed ====\n%s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Bytes 0A FF read "0A FF". Past the limit the output stops and the full length is added, so a cut
// dump shows as one.
std::string Hex(const void* data, std::size_t length, std::size_t limit) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* p = static_cast<const unsigned char*>(data);
  std::string out;
  for (std::size_t i = 0; i < length && i < limit; ++i) {
    if (i) out += ' ';
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  if (length > limit) out += " ... (" + std::to_string(length) + " bytes)";
  return out;
}

std::string Difference(std::u16string_view expected, std::u16string_view got) {
  // Stops at the first mismatch or at the end of the shorter text: if one is the start of the
  // other, the difference lies at the shorter one's length.
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  // Shows up to eight units before the difference: 20 starts at 12, while 5 starts at 0 rather
  // than wrapping below zero.
  const std::size_t from = at > 8 ? at - 8 : 0;
  return "first difference at unit " + std::to_string(at) + " (showing from " + std::to_string(from) +
         ")\n  expected " + std::to_string(expected.size()) + " units: " + Hex(expected.substr(std::min(from, expected.size()))) +
         "\n  got      " + std::to_string(got.size()) + " units: " + Hex(got.substr(std::min(from, got.size())));
}

std::string Difference(std::string_view expected, std::string_view got) {
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  const std::size_t from = at > 8 ? at - 8 : 0;
  // Cuts both sides at the same offset, so the two dumps line up under each other.
  const auto tail = [&](std::string_view s) { return s.substr(std::min(from, s.size())); };
  return "first difference at byte " + std::to_string(at) + " (showing from " + std::to_string(from) +
         ")\n  expected " + std::to_string(expected.size()) + " bytes: " + Hex(tail(expected).data(), tail(expected).size()) +
         "\n  got      " + std::to_string(got.size()) + " bytes: " + Hex(tail(got).data(), tail(got).size());
}

std::string Hex(std::u16string_view text, std::size_t limit) {
  std::string out;
  // Room for a space, four digits and the terminating zero.
  char unit[8];
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    std::snprintf(unit, sizeof(unit), i ? " %04X" : "%04X", static_cast<unsigned>(text[i]));
    out += unit;
  }
  if (text.size() > limit) out += " ... (" + std::to_string(text.size()) + " units)";
  return out;
}

}  // namespace fuzz
