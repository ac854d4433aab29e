// The bytes of one read as text.
#include "shared/receiving/ReceivedText.h"

#include <algorithm>
#include <climits>
#include <cstring>

CString ConvertReceivedText(const char* buffer, std::size_t size, UINT codePage) {
  CString text;
  AppendReceivedText(text, buffer, size, codePage);
  return text;
}

void AppendReceivedText(CString& line, const char* buffer, std::size_t size, UINT codePage) {
  if (!buffer || size == 0) return;
  // The text ends at the first zero byte; bytes that hold none are taken whole, and nothing past
  // `size` is ever looked at.
  const void* zero = std::memchr(buffer, 0, size);
  const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer) : size;
  if (length == 0) return;
  const int byteCount = static_cast<int>(std::min<std::size_t>(length, INT_MAX - 1));
  const int start = line.GetLength();
  if (byteCount > INT_MAX - start) return;

  // Every charset we convert from gives at most one UTF-16 unit per byte (a four-byte character
  // takes two units, an invalid byte one), so one pass straight into the line's room is enough;
  // a charset that yields more is converted again once it has been measured.
  int written = MultiByteToWideChar(codePage, 0, buffer, byteCount, line.GetBuffer(start + byteCount) + start, byteCount);
  if (written <= 0) {
    const int needed = MultiByteToWideChar(codePage, 0, buffer, byteCount, nullptr, 0);
    if (needed > 0 && needed > byteCount && needed <= INT_MAX - start) {
      written = MultiByteToWideChar(codePage, 0, buffer, byteCount, line.GetBuffer(start + needed) + start, needed);
    }
  }
  line.ReleaseBuffer(start + std::max(written, 0));
}
