/*
 * Puts a connection's counts and start time into one text for its tip, with Counted choosing
 * singular or plural.
 */
#include "shared/ConnectionCounts.h"

#include <string>

#include "platform/text/Time.h"

namespace {

// "1 byte", "2 bytes": the number in plain decimal, then the noun in the number it takes.
std::u16string Counted(std::uint64_t count, std::u16string_view noun) {
  std::u16string text;
  for (const char digit : std::to_string(count)) text += static_cast<char16_t>(digit);
  text += u' ';
  text += noun;
  // Zero takes the plural too: "0 bytes", "1 byte", "2 bytes".
  if (count != 1) text += u's';
  return text;
}

}  // namespace

CString FormatConnectionCounts(const ConnectionCounts& counts, bool withMessages) {
  WCHAR time[16] = {};
  // HH:MM:SS needs 8 characters and the null, so 16 is enough. A return of 0 leaves the array's
  // contents undefined, hence the reset to an empty string.
  if (wcsftime(time, std::size(time), u"%H:%M:%S", &counts.connectedAt) == 0) time[0] = u'\0';
  std::u16string text = u"Received " + Counted(counts.bytesReceived, u"byte") + u" in " +
                        Counted(counts.reads, u"read") +
                        (withMessages ? u", " + Counted(counts.messages, u"message") : std::u16string()) + u". Sent " + Counted(counts.bytesSent, u"byte") + u" in " +
                        Counted(counts.sends, u"send") + u". Connected at " + time + u".";
  return CString(std::move(text));
}
