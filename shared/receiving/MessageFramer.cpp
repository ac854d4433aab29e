// The part of every framer that keeps what waits and hands out whole messages.
#include "shared/receiving/MessageFramer.h"


bool MessageFramer::Feed(std::string_view bytes, const Sink& sink) {
  // Messages whole within the read are handed out from it; only an unfinished one is copied.
  std::string_view waiting = bytes;
  if (!m_pending.empty()) {
    m_pending.append(bytes);
    waiting = m_pending;
  }
  std::size_t taken = 0;
  while (true) {
    const std::size_t size = NextMessage(waiting.substr(taken));
    if (size == 0) break;
    MessageTaken();
    if (!sink(waiting.substr(taken, size))) return false;
    taken += size;
  }
  if (waiting.data() == m_pending.data() && !m_pending.empty()) {
    m_pending.erase(0, taken);
  } else {
    m_pending.assign(waiting.substr(taken));
  }
  return true;
}

std::string MessageFramer::TakeUnfinished() {
  std::string unfinished = std::move(m_pending);
  m_pending.clear();
  MessageTaken();
  return unfinished;
}

std::optional<std::int64_t> MessageFramer::TakeImpossibleLength() {
  const std::optional<std::int64_t> length = m_impossible;
  m_impossible.reset();
  return length;
}

std::size_t MessageFramer::Impossible(std::int64_t length, std::size_t waiting) {
  m_impossible = length;
  return std::min(waiting, kMaxMessageBytes);
}
