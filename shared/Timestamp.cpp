// The time stamp of the list lines, "[HH:MM:SS] - ".
#include "shared/Timestamp.h"

#include <optional>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Time.h"

namespace {

constexpr std::size_t kPrefixBufferSize = 128;

// Writes the prefix into the buffer; its length, 0 when it cannot be formatted.
std::size_t FormatPrefixInto(WCHAR (&buffer)[kPrefixBufferSize], const std::tm& localTime) {
  return wcsftime(buffer, kPrefixBufferSize, u"[%H:%M:%S] - ", &localTime);
}

std::tm LocalTime(__time64_t when) {
  std::tm localTime{};
  if (_localtime64_s(&localTime, &when) != 0) AfxThrowInvalidArgException();
  return localTime;
}

CString PrefixThenText(std::u16string_view prefix, const CString& text) {
  // Runs once per read in a flood: the line is built in one allocation and handed over whole.
  std::u16string line;
  line.reserve(prefix.size() + text.view().size());
  line.append(prefix);
  line.append(text.view());
  return CString(std::move(line));
}

// The prefix of the current second: forming the local time and formatting it cost more than the
// rest of a short line.
struct CurrentPrefix {
  std::optional<__time64_t> second;  // none until a prefix has been formed
  WCHAR text[kPrefixBufferSize] = {};
  std::size_t length = 0;

  std::u16string_view Now() {
    const __time64_t now = _time64(nullptr);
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

CString TimestampedTextNow(const CString& text) {
  static CurrentPrefix current;
  return PrefixThenText(current.Now(), text);
}
