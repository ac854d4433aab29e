#pragma once
// A wide string of UTF-16 code units, as the programs' interface uses it everywhere.
// Owns its characters; bytes exist only at the sockets.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/text/WinTypes.h"

class CString {
 public:
  CString() = default;
  CString(LPCWSTR text) : m_text(text ? text : u"") {}  // NOLINT: implicit, as the programs expect
  CString(LPCWSTR text, int length) : m_text(text, static_cast<std::size_t>(length)) {}
  explicit CString(std::u16string text) : m_text(std::move(text)) {}
  explicit CString(std::u16string_view text) : m_text(text) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  LPCWSTR GetString() const { return m_text.c_str(); }
  operator LPCWSTR() const { return m_text.c_str(); }  // NOLINT: implicit, as LPCTSTR
  const std::u16string& str() const { return m_text; }
  std::u16string_view view() const { return m_text; }

  WCHAR operator[](int index) const { return m_text[static_cast<std::size_t>(index)]; }
  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR sub, int start = 0) const;
  CString Left(int count) const;
  CString Mid(int first, int count = -1) const;

  // Direct access for routines that fill a string in place; ReleaseBuffer cuts at the first zero
  // or at the given length.
  LPWSTR GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
  CString& operator+=(LPCWSTR other) { m_text += other ? other : u""; return *this; }
  CString& operator+=(WCHAR ch) { m_text += ch; return *this; }
  friend CString operator+(CString a, const CString& b) { a += b; return a; }
  friend CString operator+(CString a, LPCWSTR b) { a += b; return a; }
  friend CString operator+(LPCWSTR a, const CString& b) { CString r(a); r += b; return r; }
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.m_text == (b ? b : u""); }

  // One formatting argument: a signed or unsigned number, or a wide string.
  using FormatArg = std::variant<std::int64_t, std::uint64_t, std::u16string_view>;

  // printf-style formatting with the conversions the programs use: %d, %u, %s (a wide string)
  // and %%. The format is always the program's own text, never text from outside.
  template <typename... Args>
  void Format(LPCWSTR format, const Args&... args) {
    FormatList(format, {ToArg(args)...});
  }
  void FormatList(LPCWSTR format, std::initializer_list<FormatArg> args);

 private:
  static FormatArg ToArg(const CString& s) { return FormatArg{s.view()}; }
  static FormatArg ToArg(LPCWSTR s) { return FormatArg{std::u16string_view(s ? s : u"")}; }
  static FormatArg ToArg(int v) { return FormatArg{std::int64_t{v}}; }
  static FormatArg ToArg(long v) { return FormatArg{std::int64_t{v}}; }
  static FormatArg ToArg(long long v) { return FormatArg{std::int64_t{v}}; }
  static FormatArg ToArg(unsigned v) { return FormatArg{std::uint64_t{v}}; }
  static FormatArg ToArg(unsigned long v) { return FormatArg{std::uint64_t{v}}; }
  static FormatArg ToArg(unsigned long long v) { return FormatArg{std::uint64_t{v}}; }

  std::u16string m_text;
};

// Readable output of wide strings in test failures and debugging.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
