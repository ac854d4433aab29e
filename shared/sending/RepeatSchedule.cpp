#include "shared/sending/RepeatSchedule.h"

RepeatSchedule::RepeatSchedule(std::chrono::milliseconds every, unsigned times, Clock::time_point start)
    : m_every(every < std::chrono::milliseconds(1) ? std::chrono::milliseconds(1) : every), m_times(times),
      m_start(start) {}

std::optional<std::chrono::milliseconds> RepeatSchedule::Sent(Clock::time_point now) {
  ++m_sends;
  if (m_times != 0 && m_sends >= m_times) return std::nullopt;
  // Beats are counted, not measured from the last send: a send made a little early or late
  // leaves the next beat where it was.
  if (m_start + m_every * m_nextBeat <= now) {
    m_nextBeat = static_cast<std::int64_t>((now - m_start) / m_every) + 1;
  }
  const Clock::time_point beat = m_start + m_every * m_nextBeat;
  ++m_nextBeat;
  return std::chrono::ceil<std::chrono::milliseconds>(beat - now);
}
