// The programs' list lines: "[HH:MM:SS] - " and the text, added to a sorted list and scrolled to.
#include "shared/TimestampedLine.h"

#include <string>

#include "platform/Exceptions.h"
#include "platform/Time.h"

namespace {

constexpr std::size_t kPrefixBufferSize = 128;

// Writes the prefix into the buffer; its length, 0 when it cannot be formatted.
std::size_t FormatPrefixInto(WCHAR (&buffer)[kPrefixBufferSize], const std::tm& localTime) {
  return wcsftime(buffer, kPrefixBufferSize, u"[%H:%M:%S] - ", &localTime);
}

std::tm LocalTimeNow() {
  const __time64_t now = _time64(nullptr);
  std::tm localTime{};
  if (_localtime64_s(&localTime, &now) != 0) AfxThrowInvalidArgException();
  return localTime;
}

}  // namespace

CString FormatTimestampPrefix(const std::tm& localTime) {
  WCHAR buffer[kPrefixBufferSize];
  const std::size_t length = FormatPrefixInto(buffer, localTime);
  return CString(std::u16string_view(buffer, length));
}

CString TimestampPrefix() { return FormatTimestampPrefix(LocalTimeNow()); }

void AddAndScroll(CListBox& list, const CString& text) {
  // A negative index (the list could not store the line) goes to SetTopIndex as it is; the list
  // ignores an index it does not have.
  const int index = list.AddString(text);
  list.SetTopIndex(index);
}

void AddTimestampedLine(CListBox& list, const CString& text) {
  // Runs once per read in a flood: the line is built in one allocation and handed over whole.
  WCHAR prefix[kPrefixBufferSize];
  const std::size_t prefixLength = FormatPrefixInto(prefix, LocalTimeNow());
  std::u16string line;
  line.reserve(prefixLength + text.view().size());
  line.append(prefix, prefixLength);
  line.append(text.view());
  AddAndScroll(list, CString(std::move(line)));
}
