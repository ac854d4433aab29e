// A read as text or as a hex row.
#include "shared/receiving/ReceivedRow.h"

#include <cstring>

#include "platform/text/CodePage.h"
#include "platform/ui/lists/ReceivedList.h"
#include "shared/receiving/ReceivedText.h"

namespace {

bool AllAscii(std::string_view bytes) {
  unsigned char any = 0;
  for (const char byte : bytes) any |= static_cast<unsigned char>(byte);
  return (any & 0x80) == 0;
}

}  // namespace

void AddReceivedBytes(CString& line, std::string_view bytes, ReceivedRowMarks& marks) {
  if (CurrentReceiveSettings().showAsHex) {
    marks.hexFrom = line.GetLength();
    marks.bytes = bytes;
    return;
  }
  // The text ends at the first zero byte, as the conversion has it.
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  const std::string_view text = zero ? bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())) : bytes;
  if (!text.empty() && AllAscii(text) && KeepsAsciiAsItIs(CP_THREAD_ACP)) {
    marks.bytes = text;
    return;
  }
  AppendReceivedText(line, bytes.data(), bytes.size());
}
