#pragma once
// How many reply lines the log takes in a flood: the first 10 of each second are said one by one,
// the rest of that second become one line when it is over ("Replied 523 more times."), so the
// log stays readable and the window live. Every reply is still sent; this only counts. Pure.
#include <chrono>
#include <cstdint>
#include <optional>

class ReplyLogThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr unsigned kLinesPerSecond = 10;

  // A reply now: true when it gets a line of its own. Ask Summary first: a reply after a second
  // has ended starts the next one, and what was left unsaid in the last is forgotten then.
  bool Reply(Clock::time_point now);
  // The replies left unsaid in the second that has ended by now, once; nothing when there are
  // none or the second goes on.
  std::optional<std::uint64_t> Summary(Clock::time_point now);
  // When the current second ends, if it has replies left unsaid: the time to ask for Summary.
  std::optional<Clock::time_point> SummaryDue() const;

 private:
  std::optional<Clock::time_point> m_secondStart;
  unsigned m_said = 0;
  std::uint64_t m_unsaid = 0;
};
