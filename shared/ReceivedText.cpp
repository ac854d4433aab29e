// The bytes of one read as text.
#include "shared/ReceivedText.h"

#include <algorithm>
#include <climits>
#include <cstring>

CString ConvertReceivedText(const char* buffer, std::size_t size, UINT codePage) {
  if (!buffer || size == 0) return CString();
  // The text ends at the first zero byte; a read that holds none is taken whole, and nothing past
  // `size` is ever looked at.
  const void* zero = std::memchr(buffer, 0, size);
  const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer) : size;
  if (length == 0) return CString();
  const int byteCount = static_cast<int>(std::min<std::size_t>(length, INT_MAX));

  const int needed = MultiByteToWideChar(codePage, 0, buffer, byteCount, nullptr, 0);
  if (needed <= 0) return CString();
  CString text;
  const int written = MultiByteToWideChar(codePage, 0, buffer, byteCount, text.GetBuffer(needed), needed);
  text.ReleaseBuffer(std::max(written, 0));
  return text;
}
