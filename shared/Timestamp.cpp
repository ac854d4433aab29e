// The time stamp of the list lines, "[HH:MM:SS] - ".
#include "shared/Timestamp.h"

#include <string>

#include "platform/Exceptions.h"
#include "platform/Time.h"

namespace {

constexpr std::size_t kPrefixBufferSize = 128;

// Writes the prefix into the buffer; its length, 0 when it cannot be formatted.
std::size_t FormatPrefixInto(WCHAR (&buffer)[kPrefixBufferSize], const std::tm& localTime) {
  return wcsftime(buffer, kPrefixBufferSize, u"[%H:%M:%S] - ", &localTime);
}

}  // namespace

CString FormatTimestampPrefix(const std::tm& localTime) {
  WCHAR buffer[kPrefixBufferSize];
  const std::size_t length = FormatPrefixInto(buffer, localTime);
  return CString(std::u16string_view(buffer, length));
}

std::tm LocalTimeNow() {
  const __time64_t now = _time64(nullptr);
  std::tm localTime{};
  if (_localtime64_s(&localTime, &now) != 0) AfxThrowInvalidArgException();
  return localTime;
}

CString TimestampPrefix() { return FormatTimestampPrefix(LocalTimeNow()); }

CString TimestampedText(const std::tm& localTime, const CString& text) {
  // Runs once per read in a flood: the line is built in one allocation and handed over whole.
  WCHAR prefix[kPrefixBufferSize];
  const std::size_t prefixLength = FormatPrefixInto(prefix, localTime);
  std::u16string line;
  line.reserve(prefixLength + text.view().size());
  line.append(prefix, prefixLength);
  line.append(text.view());
  return CString(std::move(line));
}
