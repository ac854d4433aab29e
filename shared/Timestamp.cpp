// The time stamp of the list lines, "[HH:MM:SS] - ", or "[HH:MM:SS.mmm] - " with milliseconds.
#include "shared/Timestamp.h"

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/text/Exceptions.h"
#include "platform/text/Time.h"

namespace {

constexpr std::size_t kPrefixBufferSize = 128;
// What follows the seconds in every prefix: the milliseconds go in front of it.
constexpr std::u16string_view kPrefixEnd = u"] - ";

bool g_milliseconds = false;

// Writes the prefix into the buffer; its length, 0 when it cannot be formatted.
std::size_t FormatPrefixInto(WCHAR (&buffer)[kPrefixBufferSize], const std::tm& localTime) {
  return wcsftime(buffer, kPrefixBufferSize, u"[%H:%M:%S] - ", &localTime);
}

std::tm LocalTime(__time64_t when) {
  std::tm localTime{};
  if (_localtime64_s(&localTime, &when) != 0) AfxThrowInvalidArgException();
  return localTime;
}

// Runs once per read in a flood: the line is built in one allocation and handed over whole.
CString Joined(std::initializer_list<std::u16string_view> pieces) {
  std::size_t size = 0;
  for (const std::u16string_view piece : pieces) size += piece.size();
  std::u16string line;
  line.reserve(size);
  for (const std::u16string_view piece : pieces) line.append(piece);
  return CString(std::move(line));
}

CString PrefixThenText(std::u16string_view prefix, const CString& text) { return Joined({prefix, text.view()}); }

// The prefix of the current second: forming the local time and formatting it cost more than the
// rest of a short line.
struct CurrentPrefix {
  std::optional<__time64_t> second;  // none until a prefix has been formed
  WCHAR text[kPrefixBufferSize] = {};
  std::size_t length = 0;

  std::u16string_view For(__time64_t now) {
    if (now != second) {
      const std::tm localTime = LocalTime(now);  // throws, with nothing kept, when it cannot be formed
      length = FormatPrefixInto(text, localTime);
      second = now;
    }
    return std::u16string_view(text, length);
  }
};

}  // namespace

CString FormatTimestampPrefix(const std::tm& localTime) {
  WCHAR buffer[kPrefixBufferSize];
  const std::size_t length = FormatPrefixInto(buffer, localTime);
  return CString(std::u16string_view(buffer, length));
}

std::tm LocalTimeNow() { return LocalTime(_time64(nullptr)); }

CString TimestampPrefix() { return FormatTimestampPrefix(LocalTimeNow()); }

CString TimestampedText(const std::tm& localTime, const CString& text) {
  WCHAR prefix[kPrefixBufferSize];
  const std::size_t prefixLength = FormatPrefixInto(prefix, localTime);
  return PrefixThenText(std::u16string_view(prefix, prefixLength), text);
}

void UseMillisecondStamps(bool on) { g_milliseconds = on; }

namespace {

// The second's prefix with the milliseconds of when put in.
CString WithMilliseconds(std::u16string_view prefix, const __timeb64& now, const CString& text) {
  if (!prefix.ends_with(kPrefixEnd)) return PrefixThenText(prefix, text);
  const char16_t millis[] = {u'.', static_cast<char16_t>(u'0' + now.millitm / 100),
                             static_cast<char16_t>(u'0' + now.millitm / 10 % 10),
                             static_cast<char16_t>(u'0' + now.millitm % 10)};
  return Joined({prefix.substr(0, prefix.size() - kPrefixEnd.size()), std::u16string_view(millis, 4), kPrefixEnd,
                 text.view()});
}

}  // namespace

CString TimestampedTextNow(const CString& text) {
  static CurrentPrefix current;
  if (!g_milliseconds) return PrefixThenText(current.For(_time64(nullptr)), text);

  __timeb64 now{};
  _ftime64_s(&now);
  // The second's prefix is still formed once a second; only the milliseconds are new per line.
  return WithMilliseconds(current.For(now.time), now, text);
}

CString TimestampedTextAt(const __timeb64& when, const CString& text) {
  WCHAR prefix[kPrefixBufferSize];
  const std::size_t length = FormatPrefixInto(prefix, LocalTime(when.time));
  const std::u16string_view second(prefix, length);
  return g_milliseconds ? WithMilliseconds(second, when, text) : PrefixThenText(second, text);
}
