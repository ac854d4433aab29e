// The repeat's beat: counted from the start, so late sends do not push the later ones; a beat
// missed altogether is skipped; Times ends it.
#include "shared/sending/RepeatSchedule.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Clock = RepeatSchedule::Clock;

TEST(RepeatScheduleTest, WaitsLeadToTheBeatsCountedFromTheStart) {
  const Clock::time_point start{};
  struct Row {
    const char* name;
    std::chrono::milliseconds sentAt;  // after the start
    std::chrono::milliseconds wait;    // until the next beat
  };
  // Every 100 ms; each row is the next send.
  const Row rows[] = {
      {"the first send, at once", 0ms, 100ms},
      {"a send 30 ms late keeps the beat", 130ms, 70ms},
      {"a send on time", 200ms, 100ms},
      {"a send a little early still waits for the beat after", 295ms, 105ms},
      {"a send two beats late skips the missed one", 610ms, 90ms},
  };
  RepeatSchedule schedule(100ms, 0, start);
  for (const Row& row : rows) {
    const auto wait = schedule.Sent(start + row.sentAt);
    ASSERT_TRUE(wait.has_value()) << row.name;
    EXPECT_EQ(*wait, row.wait) << row.name;
  }
  EXPECT_EQ(schedule.Sends(), 5u);
}

TEST(RepeatScheduleTest, TimesEndsAtTheLastSendAndZeroNeverEnds) {
  const Clock::time_point start{};
  RepeatSchedule three(10ms, 3, start);
  EXPECT_TRUE(three.Sent(start).has_value());
  EXPECT_TRUE(three.Sent(start + 10ms).has_value());
  EXPECT_FALSE(three.Sent(start + 20ms).has_value());
  EXPECT_EQ(three.Sends(), 3u);

  RepeatSchedule endless(10ms, 0, start);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(endless.Sent(start + i * 10ms).has_value()) << i;
}
