#pragma once
// Typed text as the bytes that go on the wire, and the fixed send buffer that carries them.
#include <array>
#include <string>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"

constexpr int kSendBufferSize = 8192;
// The converted text and its terminating zero must fit the buffer.
constexpr int kMaxSendBytes = kSendBufferSize - 1;

// The text in the code page (the locale's charset by default), without a terminator; characters
// it cannot represent become '?'. Empty when the text is empty or cannot be converted.
std::string ConvertOutgoingText(const CString& text, UINT codePage = CP_THREAD_ACP);

// A zeroed 8192-byte buffer holding a bounded copy of the converted text.
class SendBuffer {
 public:
  explicit SendBuffer(const std::string& converted);
  const char* Data() const { return m_bytes.data(); }

 private:
  std::array<char, kSendBufferSize> m_bytes{};
};
