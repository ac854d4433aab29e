#pragma once
// The beat of a repeated send: the first send at the start, then one every interval counted from
// the start, so the time each send takes never shifts the later ones. A beat missed altogether
// (the window was busy for longer) is skipped, not made up in a burst. Counts the sends against
// the number asked for. Plain data: the window's timer does the waiting.
#include <chrono>
#include <cstdint>
#include <optional>

class RepeatSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // times 0: until stopped.
  RepeatSchedule(std::chrono::milliseconds every, unsigned times, Clock::time_point start);

  // Counts a send made at now; returns the wait until the next beat, or nothing when that send
  // was the last one asked for.
  std::optional<std::chrono::milliseconds> Sent(Clock::time_point now);
  unsigned Sends() const { return m_sends; }

 private:
  std::chrono::milliseconds m_every;
  unsigned m_times;
  Clock::time_point m_start;
  unsigned m_sends = 0;
  std::int64_t m_nextBeat = 1;  // beat 0 is the start
};
