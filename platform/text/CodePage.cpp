// Code-page conversion through iconv, with direct paths for ASCII runs and for UTF-8.
//
// A flood converts every 8 KiB read, hundreds of megabytes a second, so the common cases must not
// go through iconv at all: a run of bytes below 0x80 is copied straight across in every charset we
// use (each is ASCII-compatible, which is checked once per charset), UTF-8 has a decoder of its
// own, and a single-byte charset decodes through a table. iconv descriptors are opened once per
// charset and direction and kept.
#include "platform/text/CodePage.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char kDefaultChar = '?';
// The wide side of every conversion: our char16_t units in the machine's byte order.
constexpr const char* kWideCharset = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// ---------------------------------------------------------------------------------------------
// Output that either fills the caller's buffer or only counts. A buffer that turns out too small
// makes the whole conversion fail, as the Windows calls do.
template <typename Unit>
class Output {
 public:
  Output(Unit* destination, int capacity)
      : m_destination(capacity > 0 ? destination : nullptr),
        m_capacity(m_destination ? static_cast<std::size_t>(capacity) : 0) {}

  bool Counting() const { return m_destination == nullptr; }
  bool Overflowed() const { return m_overflow; }
  std::size_t Count() const { return m_count; }

  void Put(Unit unit) {
    if (!Counting()) {
      if (m_count >= m_capacity) {
        m_overflow = true;
        return;
      }
      m_destination[m_count] = unit;
    }
    ++m_count;
  }

  // Where iconv may write next: the rest of the caller's buffer, or scratch space when counting.
  char* Space(std::size_t& bytes) {
    if (Counting()) {
      bytes = sizeof(m_scratch);
      return reinterpret_cast<char*>(m_scratch);
    }
    bytes = (m_capacity - m_count) * sizeof(Unit);
    return reinterpret_cast<char*>(m_destination + m_count);
  }
  void Commit(std::size_t bytes) { m_count += bytes / sizeof(Unit); }
  void Overflow() { m_overflow = true; }

  // Room for exactly `count` units written straight in: null when only counting or when the
  // buffer is too small (which then fails the conversion).
  Unit* Reserve(std::size_t count) {
    if (Counting() || m_capacity - m_count < count) {
      if (!Counting()) m_overflow = true;
      else m_count += count;
      return nullptr;
    }
    Unit* at = m_destination + m_count;
    m_count += count;
    return at;
  }

  // Copies a run of ASCII, widened or narrowed unit by unit.
  template <typename Source>
  void PutAscii(const Source* source, std::size_t length) {
    if (!Counting()) {
      if (m_capacity - m_count < length) {
        m_overflow = true;
        return;
      }
      Unit* out = m_destination + m_count;
      for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<Unit>(source[i]);
    }
    m_count += length;
  }

 private:
  Unit* m_destination;
  std::size_t m_capacity;
  std::size_t m_count = 0;
  bool m_overflow = false;
  Unit m_scratch[2048 / sizeof(Unit)];
};

// ---------------------------------------------------------------------------------------------
// Charsets and their cached descriptors.

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool IsUtf8(const char* charset) { return SameName(charset, "UTF-8") || SameName(charset, "UTF8"); }

// The locale's charset, under the name we convert with.
const char* LocaleCharset() {
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || !*codeset || SameName(codeset, "ANSI_X3.4-1968")) return "ASCII";
  // glibc's Shift_JIS puts the yen sign at 0x5C; CP932 is what Windows means by the code page.
  if (SameName(codeset, "SHIFT_JIS") || SameName(codeset, "SJIS") || SameName(codeset, "SHIFT-JIS")) return "CP932";
  if (IsUtf8(codeset)) return "UTF-8";
  return codeset;
}

struct Converter {
  std::string charset;
  iconv_t toWide = reinterpret_cast<iconv_t>(-1);
  iconv_t fromWide = reinterpret_cast<iconv_t>(-1);
  bool asciiCompatible = false;
  // For a single-byte charset, what each byte from 0x80 up decodes to (U+FFFD when invalid).
  bool singleByte = false;
  char16_t highBytes[128] = {};

  ~Converter() {
    if (toWide != reinterpret_cast<iconv_t>(-1)) iconv_close(toWide);
    if (fromWide != reinterpret_cast<iconv_t>(-1)) iconv_close(fromWide);
  }
  bool Usable() const { return toWide != reinterpret_cast<iconv_t>(-1) && fromWide != reinterpret_cast<iconv_t>(-1); }
};

// Whether bytes 0x01-0x7F mean the same characters as in ASCII, both ways: only then may runs of
// them skip iconv.
bool CheckAsciiCompatible(const Converter& c) {
  char bytes[127];
  char16_t units[127];
  for (int i = 0; i < 127; ++i) {
    bytes[i] = static_cast<char>(i + 1);
    units[i] = static_cast<char16_t>(i + 1);
  }
  char16_t wide[256];
  char* in = bytes;
  std::size_t inLeft = sizeof(bytes);
  char* out = reinterpret_cast<char*>(wide);
  std::size_t outLeft = sizeof(wide);
  iconv(c.toWide, nullptr, nullptr, nullptr, nullptr);
  if (iconv(c.toWide, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      sizeof(wide) - outLeft != sizeof(units) || std::memcmp(wide, units, sizeof(units)) != 0) {
    return false;
  }
  char narrow[512];
  in = reinterpret_cast<char*>(units);
  inLeft = sizeof(units);
  out = narrow;
  outLeft = sizeof(narrow);
  iconv(c.fromWide, nullptr, nullptr, nullptr, nullptr);
  return iconv(c.fromWide, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
         sizeof(narrow) - outLeft == sizeof(bytes) && std::memcmp(narrow, bytes, sizeof(bytes)) == 0;
}

// Whether every byte from 0x80 up is a character of its own (or invalid on its own); if so the
// table is filled and decoding needs no iconv at all.
bool BuildSingleByteTable(Converter& c) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    char byte = static_cast<char>(b);
    char16_t units[4];
    char* in = &byte;
    std::size_t inLeft = 1;
    char* out = reinterpret_cast<char*>(units);
    std::size_t outLeft = sizeof(units);
    iconv(c.toWide, nullptr, nullptr, nullptr, nullptr);
    const std::size_t result = iconv(c.toWide, &in, &inLeft, &out, &outLeft);
    if (result != static_cast<std::size_t>(-1) && inLeft == 0 && sizeof(units) - outLeft == sizeof(char16_t)) {
      c.highBytes[b - 0x80] = units[0];
    } else if (result == static_cast<std::size_t>(-1) && errno == EILSEQ) {
      c.highBytes[b - 0x80] = kReplacementCharacter;
    } else {
      return false;  // a lead byte, or a byte that stands for more than one unit
    }
  }
  iconv(c.toWide, nullptr, nullptr, nullptr, nullptr);
  return true;
}

// One converter per charset for the thread's lifetime: a descriptor carries conversion state and
// must not be shared between threads, and opening one costs more than converting a read.
const Converter* FindConverter(const char* charset) {
  thread_local std::vector<std::unique_ptr<Converter>> cache;
  for (const auto& c : cache) {
    if (c->charset == charset) return c->Usable() ? c.get() : nullptr;
  }
  auto c = std::make_unique<Converter>();
  c->charset = charset;
  c->toWide = iconv_open(kWideCharset, charset);
  c->fromWide = iconv_open(charset, kWideCharset);
  if (c->Usable()) {
    c->asciiCompatible = CheckAsciiCompatible(*c);
    c->singleByte = c->asciiCompatible && BuildSingleByteTable(*c);
  }
  cache.push_back(std::move(c));  // an unknown charset is remembered too, so it is not retried
  return cache.back()->Usable() ? cache.back().get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scanning helpers.

// Length of the run of bytes below 0x80 at the start, eight at a time where it can.
std::size_t AsciiRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

std::size_t AsciiRun(const char16_t* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// The end of the stretch that starts at a byte >= 0x80 and must go through iconv. It may end only
// between two bytes below 0x80: in the multibyte charsets a trail byte can be below 0x80, but a
// lead byte never is, so a byte below 0x80 that follows another one always starts a character.
std::size_t MultibyteStretchEnd(const unsigned char* p, std::size_t start, std::size_t n) {
  for (std::size_t i = start + 1; i < n; ++i) {
    if (p[i] < 0x80 && p[i - 1] < 0x80) return i;
  }
  return n;
}

// ---------------------------------------------------------------------------------------------
// UTF-8, decoded and encoded here: the locale's charset is nearly always UTF-8.

// Length of the valid sequence at p (1 to 4), or 0 when the first byte does not start one.
std::size_t Utf8Sequence(const unsigned char* p, std::size_t n, char32_t& cp) {
  const unsigned char b0 = p[0];
  auto trail = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return k < n && p[k] >= lo && p[k] <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!trail(1)) return 0;
    cp = (char32_t{b0} & 0x1F) << 6 | (p[1] & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;  // no surrogates
    if (!trail(1, lo, hi) || !trail(2)) return 0;
    cp = (char32_t{b0} & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    if (!trail(1, lo, hi) || !trail(2) || !trail(3)) return 0;
    cp = (char32_t{b0} & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    return 4;
  }
  return 0;
}

void DecodeUtf8(const unsigned char* p, std::size_t n, Output<char16_t>& out) {
  std::size_t i = 0;
  while (i < n && !out.Overflowed()) {
    const std::size_t run = AsciiRun(p + i, n - i);
    if (run) {
      out.PutAscii(p + i, run);
      i += run;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = Utf8Sequence(p + i, n - i, cp);
    if (length == 0) {
      out.Put(kReplacementCharacter);  // one per bad byte; the next byte gets its own chance
      ++i;
    } else if (cp < 0x10000) {
      out.Put(static_cast<char16_t>(cp));
      i += length;
    } else {
      out.Put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.Put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      i += length;
    }
  }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void EncodeUtf8(const char16_t* p, std::size_t n, Output<char>& out, bool& usedDefault) {
  std::size_t i = 0;
  while (i < n && !out.Overflowed()) {
    const std::size_t run = AsciiRun(p + i, n - i);
    if (run) {
      out.PutAscii(p + i, run);
      i += run;
      continue;
    }
    char32_t cp = p[i];
    if (IsHighSurrogate(p[i]) && i + 1 < n && IsLowSurrogate(p[i + 1])) {
      cp = 0x10000 + ((char32_t{p[i]} - 0xD800) << 10) + (char32_t{p[i + 1]} - 0xDC00);
      i += 2;
    } else if (IsHighSurrogate(p[i]) || IsLowSurrogate(p[i])) {
      out.Put(kDefaultChar);
      usedDefault = true;
      ++i;
      continue;
    } else {
      ++i;
    }
    if (cp < 0x800) {
      out.Put(static_cast<char>(0xC0 | (cp >> 6)));
    } else if (cp < 0x10000) {
      out.Put(static_cast<char>(0xE0 | (cp >> 12)));
      out.Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    } else {
      out.Put(static_cast<char>(0xF0 | (cp >> 18)));
      out.Put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    out.Put(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// ---------------------------------------------------------------------------------------------
// Everything else through iconv.

// One iconv call into the output's free space (source null: bring the state back to the
// initial one); iconv's result and its errno.
template <typename Unit>
std::pair<std::size_t, int> ConvertInto(iconv_t cd, char** source, std::size_t* left, Output<Unit>& out) {
  std::size_t space = 0;
  char* target = out.Space(space);
  char* const start = target;
  const std::size_t result = iconv(cd, source, left, &target, &space);
  const int error = errno;
  out.Commit(static_cast<std::size_t>(target - start));
  return {result, error};
}

// Converts bytes to UTF-16; a byte iconv rejects becomes U+FFFD and is skipped, and an incomplete
// sequence at the end gives one U+FFFD per byte left.
void BytesToWide(iconv_t cd, const char* in, std::size_t length, Output<char16_t>& out) {
  char* source = const_cast<char*>(in);  // iconv's signature; it does not write the input
  std::size_t left = length;
  while (left > 0 && !out.Overflowed()) {
    const auto [result, error] = ConvertInto(cd, &source, &left, out);
    if (result != static_cast<std::size_t>(-1)) break;
    if (error == E2BIG) {
      if (!out.Counting()) out.Overflow();
    } else if (error == EINVAL) {
      for (; left > 0; --left) out.Put(kReplacementCharacter);
    } else {
      out.Put(kReplacementCharacter);
      ++source;
      --left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

// Converts UTF-16 to bytes; a character the charset lacks, or a lone surrogate, becomes '?'.
// Writes whatever brings a stateful charset back to its initial state (nothing for the others),
// so that a '?' or the end of the text stands in plain ASCII.
void FlushState(iconv_t cd, Output<char>& out) {
  for (;;) {
    const auto [result, error] = ConvertInto(cd, nullptr, nullptr, out);
    if (result != static_cast<std::size_t>(-1) || error != E2BIG) return;
    if (!out.Counting()) {
      out.Overflow();
      return;
    }
  }
}

void WideToBytes(iconv_t cd, const char16_t* in, std::size_t length, Output<char>& out, bool& usedDefault) {
  const char16_t* const end = in + length;
  char* source = reinterpret_cast<char*>(const_cast<char16_t*>(in));
  std::size_t left = length * sizeof(char16_t);
  while (left > 0 && !out.Overflowed()) {
    const auto [result, error] = ConvertInto(cd, &source, &left, out);
    if (result != static_cast<std::size_t>(-1)) break;
    if (error == E2BIG) {
      if (!out.Counting()) out.Overflow();
      continue;
    }
    // EILSEQ (cannot be represented, or a broken surrogate) or EINVAL (a high surrogate at the
    // end): one '?' for the character, which is two units when it is a proper pair.
    const char16_t* at = reinterpret_cast<const char16_t*>(source);
    const std::size_t units = IsHighSurrogate(at[0]) && at + 1 < end && IsLowSurrogate(at[1]) ? 2 : 1;
    FlushState(cd, out);
    out.Put(kDefaultChar);
    usedDefault = true;
    source += units * sizeof(char16_t);
    left -= units * sizeof(char16_t);
  }
  FlushState(cd, out);
}

void ConvertToWide(const Converter& c, const unsigned char* p, std::size_t n, Output<char16_t>& out) {
  if (c.singleByte) {  // one unit per byte, whatever the byte
    if (char16_t* at = out.Reserve(n)) {
      for (std::size_t i = 0; i < n; ++i) at[i] = p[i] < 0x80 ? char16_t{p[i]} : c.highBytes[p[i] - 0x80];
    }
    return;
  }
  iconv(c.toWide, nullptr, nullptr, nullptr, nullptr);
  if (!c.asciiCompatible) {
    BytesToWide(c.toWide, reinterpret_cast<const char*>(p), n, out);
    return;
  }
  std::size_t i = 0;
  while (i < n && !out.Overflowed()) {
    const std::size_t run = AsciiRun(p + i, n - i);
    if (run) {
      out.PutAscii(p + i, run);
      i += run;
      continue;
    }
    const std::size_t end = MultibyteStretchEnd(p, i, n);
    BytesToWide(c.toWide, reinterpret_cast<const char*>(p + i), end - i, out);
    i = end;
  }
}

void ConvertFromWide(const Converter& c, const char16_t* p, std::size_t n, Output<char>& out, bool& usedDefault) {
  iconv(c.fromWide, nullptr, nullptr, nullptr, nullptr);
  if (!c.asciiCompatible) {
    WideToBytes(c.fromWide, p, n, out, usedDefault);
    return;
  }
  std::size_t i = 0;
  while (i < n && !out.Overflowed()) {
    const std::size_t run = AsciiRun(p + i, n - i);
    if (run) {
      out.PutAscii(p + i, run);
      i += run;
      continue;
    }
    // A unit below 0x80 is always a whole character, so the stretch ends at the next one.
    std::size_t end = i + 1;
    while (end < n && p[end] >= 0x80) ++end;
    WideToBytes(c.fromWide, p + i, end - i, out, usedDefault);
    i = end;
  }
}

template <typename Unit>
int Result(const Output<Unit>& out) {
  if (out.Overflowed() || out.Count() > static_cast<std::size_t>(INT_MAX)) return 0;
  return static_cast<int>(out.Count());
}

}  // namespace

const char* CodePageCharset(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return LocaleCharset();
    case CP_UTF8:
      return "UTF-8";
    case CP_GBK:
      return "GBK";
    case CP_SHIFT_JIS:
      return "CP932";
    case CP_WESTERN:
      return "CP1252";
    case CP_US_ASCII:
      return "ASCII";
    default:
      return nullptr;
  }
}

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR source, int sourceLength, LPWSTR destination,
                        int destinationLength) {
  if (!source || sourceLength == 0 || sourceLength < -1 || destinationLength < 0) return 0;
  const char* charset = CodePageCharset(codePage);
  if (!charset) return 0;
  // -1 takes the terminating zero along, and the result counts it.
  const std::size_t length = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);

  Output<char16_t> out(destination, destinationLength);
  if (IsUtf8(charset)) {
    DecodeUtf8(bytes, length, out);
  } else {
    const Converter* c = FindConverter(charset);
    if (!c) return 0;
    ConvertToWide(*c, bytes, length, out);
  }
  return Result(out);
}

bool KeepsAsciiAsItIs(UINT codePage) {
  const char* charset = CodePageCharset(codePage);
  if (!charset) return false;
  if (IsUtf8(charset)) return true;
  const Converter* c = FindConverter(charset);
  return c && c->asciiCompatible;
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR source, int sourceLength, LPSTR destination,
                        int destinationLength, LPCSTR /*defaultChar*/, BOOL* usedDefaultChar) {
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  if (!source || sourceLength == 0 || sourceLength < -1 || destinationLength < 0) return 0;
  const char* charset = CodePageCharset(codePage);
  if (!charset) return 0;
  const std::size_t length =
      sourceLength == -1 ? std::char_traits<char16_t>::length(source) + 1 : static_cast<std::size_t>(sourceLength);

  Output<char> out(destination, destinationLength);
  bool usedDefault = false;
  if (IsUtf8(charset)) {
    EncodeUtf8(source, length, out, usedDefault);
  } else {
    const Converter* c = FindConverter(charset);
    if (!c) return 0;
    ConvertFromWide(*c, source, length, out, usedDefault);
  }
  if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  return Result(out);
}
