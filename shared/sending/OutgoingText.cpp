// Typed text as wire bytes, and the fixed buffer they are sent from.
#include "shared/sending/OutgoingText.h"

#include <algorithm>
#include <cstring>

std::string ConvertOutgoingText(const CString& text, UINT codePage) {
  if (text.IsEmpty()) return {};
  const int length = text.GetLength();
  const int needed = WideCharToMultiByte(codePage, 0, text.GetString(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  const int written = WideCharToMultiByte(codePage, 0, text.GetString(), length, bytes.data(), needed, nullptr, nullptr);
  if (written <= 0) return {};
  bytes.resize(static_cast<std::size_t>(written));
  return bytes;
}

SendBuffer::SendBuffer(const std::string& converted) {
  // The buffer starts zeroed, so the copy is terminated as long as it leaves the last byte alone;
  // a longer text (which the caller rejects before sending) is cut rather than overrunning.
  const std::size_t count = std::min(converted.size(), static_cast<std::size_t>(kMaxSendBytes));
  std::memcpy(m_bytes.data(), converted.data(), count);
}
