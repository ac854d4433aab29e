// A second starts with its first reply, so a lone reply is always said.
#include "shared/replies/ReplyLogThrottle.h"

namespace {
// Decides which replies earn a log line and counts the others, in one-second spans that open at a
// reply rather than on the clock's seconds.
constexpr std::chrono::seconds kSecond{1};
}  // namespace

bool ReplyLogThrottle::Reply(Clock::time_point now) {
  if (!m_secondStart || now - *m_secondStart >= kSecond) {
    m_secondStart = now;
    m_said = 0;
    m_unsaid = 0;
  }
  // Of 13 replies within one span, ten return true and three are left for Summary.
  if (m_said < kLinesPerSecond) {
    ++m_said;
    return true;
  }
  ++m_unsaid;
  return false;
}

std::optional<std::uint64_t> ReplyLogThrottle::Summary(Clock::time_point now) {
  if (!m_secondStart || m_unsaid == 0 || now - *m_secondStart < kSecond) return std::nullopt;
  const std::uint64_t unsaid = m_unsaid;
  m_unsaid = 0;
  return unsaid;
}

std::optional<ReplyLogThrottle::Clock::time_point> ReplyLogThrottle::SummaryDue() const {
  if (!m_secondStart || m_unsaid == 0) return std::nullopt;
  return *m_secondStart + kSecond;
}
