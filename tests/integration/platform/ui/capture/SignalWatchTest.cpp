// SIGTERM, SIGINT and SIGHUP reach the loop as an ordinary event; one that was ignored when the
// watch began stays ignored, and the default comes back when the watch ends.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/testing/Testing.h"
#include "platform/ui/capture/SignalWatch.h"
#include "tests/support/Waits.h"

namespace {

TEST(SignalWatch, EachEndingSignalRunsTheActionFromTheLoop) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    // Not ignored to begin with, whatever started the tests (nohup ignores SIGHUP).
    std::signal(number, SIG_DFL);
    int runs = 0;
    {
      ui::SignalWatch watch([&] { ++runs; });
      ASSERT_EQ(std::raise(number), 0);
      EXPECT_EQ(runs, 0) << "ran inside the handler";
      ASSERT_TRUE(testing_support::WaitFor("the action", [&] { return runs > 0; })) << number;
      testing_support::PumpFor(20);
      EXPECT_EQ(runs, 1) << number;
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(number, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << number;
  }
}

TEST(SignalWatch, ASignalIgnoredBeforehandStaysIgnored) {
  std::signal(SIGHUP, SIG_IGN);
  int runs = 0;
  {
    ui::SignalWatch watch([&] { ++runs; });
    ASSERT_EQ(std::raise(SIGHUP), 0);
    testing_support::PumpFor(50);
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGHUP, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
  EXPECT_EQ(runs, 0);
}

}  // namespace
