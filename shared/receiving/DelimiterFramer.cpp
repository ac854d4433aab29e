#include "shared/receiving/DelimiterFramer.h"

#include <algorithm>

std::size_t DelimiterFramer::NextMessage(std::string_view waiting) {
  const std::string_view window = waiting.substr(0, kMaxMessageBytes);
  const std::size_t found = window.find(m_delimiter, m_searched);
  if (found != std::string_view::npos) return found + m_delimiter.size();
  if (window.size() >= kMaxMessageBytes) return kMaxMessageBytes;
  // A delimiter may start in the last bytes and end in the next read.
  m_searched = window.size() >= m_delimiter.size() ? window.size() - m_delimiter.size() + 1 : 0;
  return 0;
}
