// The string operations that are more than one line, and Format's small interpreter.
#include "platform/text/CString.h"

#include <algorithm>
#include <charconv>

#include "platform/text/CodePage.h"

namespace {

template <typename Number>
void AppendNumber(std::u16string& out, Number value) {
  // Twenty characters is the longest 64-bit decimal, sign included, so 24 always suffice and the
  // result's error code needs no check.
  char digits[24];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
  out.append(digits, result.ptr);  // ASCII digits widen one to one
}

// The programs' numbers are 32-bit on Windows: a negative int printed with %u shows its 32-bit
// two's complement, and an unsigned above INT_MAX printed with %d comes out negative.
std::int64_t AsSigned(const CString::FormatArg& arg) {
  if (const auto* u = std::get_if<std::uint64_t>(&arg)) {
    // 4294967295 becomes -1 here, while 4294967296 no longer fits 32 bits and keeps its 64-bit
    // value.
    return *u <= UINT32_MAX ? std::int64_t{static_cast<std::int32_t>(*u)} : static_cast<std::int64_t>(*u);
  }
  // Throws std::bad_variant_access for a string argument, so FormatList takes strings out before
  // calling this or AsUnsigned.
  return std::get<std::int64_t>(arg);
}

std::uint64_t AsUnsigned(const CString::FormatArg& arg) {
  if (const auto* s = std::get_if<std::int64_t>(&arg)) {
    // -1 gives 4294967295; a value outside the int range is converted at 64 bits instead.
    return (*s >= INT32_MIN && *s <= INT32_MAX) ? std::uint64_t{static_cast<std::uint32_t>(*s)}
                                                : static_cast<std::uint64_t>(*s);
  }
  return std::get<std::uint64_t>(arg);
}

}  // namespace

int CString::Find(WCHAR ch, int start) const {
  if (start < 0) start = 0;
  if (static_cast<std::size_t>(start) >= m_text.size()) return -1;
  const auto at = m_text.find(ch, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // Unlike the single-character search, a start equal to the length is allowed: an empty sub is
  // found there, so searching "abc" for it from 3 returns 3.
  if (static_cast<std::size_t>(start) > m_text.size()) return -1;
  const auto at = m_text.find(sub, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, GetLength()));
  return CString(m_text.substr(0, n));
}

// A negative count means "to the end", which is also what the default asks for.
CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  // Counted from the clamped first, so it is never negative: Mid(2, 10) of "abcd" has 2 available
  // and returns "cd".
  const int available = GetLength() - first;
  const int n = count < 0 ? available : std::min(count, available);
  return CString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(n)));
}

LPWSTR CString::GetBuffer(int minLength) {
  // Growth is filled with zeros, which lets ReleaseBuffer find the end of a shorter text written
  // here. A longer string is not cut, so its old characters stay behind whatever is written.
  if (minLength > GetLength()) m_text.resize(static_cast<std::size_t>(minLength));
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    const auto zero = m_text.find(u'\0');
    if (zero != std::u16string::npos) m_text.resize(zero);
  } else if (static_cast<std::size_t>(newLength) < m_text.size()) {
    // Only ever shortens: a newLength past the current size leaves the string as it is.
    m_text.resize(static_cast<std::size_t>(newLength));
  }
}

void CString::FormatList(LPCWSTR format, std::initializer_list<FormatArg> args) {
  // Built apart from m_text because the format and the string arguments may be views into this
  // very string, as in s.Format(u"%s!", s); m_text is replaced only once all are read.
  std::u16string out;
  const std::u16string_view fmt(format ? format : u"");
  auto next = args.begin();
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    const WCHAR ch = fmt[i];
    if (ch != u'%' || i + 1 == fmt.size()) {
      out += ch;
      continue;
    }
    const WCHAR conversion = fmt[i + 1];
    if (conversion == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    const bool known = conversion == u'd' || conversion == u'u' || conversion == u's';
    // Anything we do not interpret, and a conversion with no argument left, stays as written.
    if (!known || next == args.end()) {
      // Only the percent sign is copied; the next pass copies what follows as plain text. "%5d"
      // thus stays "%5d" and uses up no argument.
      out += ch;
      continue;
    }
    const FormatArg& arg = *next++;
    ++i;
    if (conversion == u's') {
      if (const auto* text = std::get_if<std::u16string_view>(&arg)) {
        out += *text;
      } else if (std::holds_alternative<std::int64_t>(arg)) {
        // Under %s a number prints with the sign and width it was stored with, without the 32-bit
        // reinterpretation of %d and %u.
        AppendNumber(out, std::get<std::int64_t>(arg));
      } else {
        AppendNumber(out, std::get<std::uint64_t>(arg));
      }
    } else if (std::holds_alternative<std::u16string_view>(arg)) {
      // A string given to %d or %u is inserted as text.
      out += std::get<std::u16string_view>(arg);
    } else if (conversion == u'd') {
      AppendNumber(out, AsSigned(arg));
    } else {
      AppendNumber(out, AsUnsigned(arg));
    }
  }
  m_text = std::move(out);
}

std::string ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The null destination makes this call only count bytes; the second call fills a buffer of
  // exactly that size. A failed count is 0 and yields an empty string.
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(needed, 0)), '\0');
  if (needed > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

std::u16string FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // Counts UTF-16 units first, as ToUtf8 counts bytes. Each invalid byte becomes one U+FFFD, so
  // malformed input still gives text.
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(std::max(needed, 0)), u'\0');
  if (needed > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
  return wide;
}
