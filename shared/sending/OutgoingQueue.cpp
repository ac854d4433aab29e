// One string with a moving start: a queue that empties as fast as it fills never copies.
#include "shared/sending/OutgoingQueue.h"

#include <algorithm>

namespace {
// A drained queue gives back memory above this, so that thousands of connections that once
// waited do not each keep a burst's worth.
constexpr std::size_t kKeptCapacity = 64 * 1024;
}  // namespace

void OutgoingQueue::Append(std::string_view bytes) {
  // Bytes that have gone are dropped before the string would grow for the new ones.
  if (m_start > 0 && m_bytes.size() + bytes.size() > m_bytes.capacity()) {
    m_bytes.erase(0, m_start);
    m_start = 0;
  }
  m_bytes.append(bytes);
}

void OutgoingQueue::Consume(std::size_t size) {
  m_start += std::min(size, Size());
  if (Empty()) Clear();
}

void OutgoingQueue::Clear() {
  if (m_bytes.capacity() > kKeptCapacity) {
    std::string().swap(m_bytes);
  } else {
    m_bytes.clear();
  }
  m_start = 0;
}
