// The threads that fault in a line store's pages ahead of it.
#include "platform/lines/SortedLinesHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(SortedLinesHelpersTest, RunsEveryJobOnAtMostItsThreads) {
  std::atomic<int> done{0};
  std::mutex mutex;
  std::set<std::thread::id> threads;
  {
    SortedLinesHelpers helpers(2);
    std::vector<std::future<void>> finished;
    for (int i = 0; i < 50; ++i) {
      finished.push_back(helpers.Run([&] {
        const std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++done;
      }));
    }
    for (std::future<void>& job : finished) job.wait();
    EXPECT_EQ(done, 50);
  }
  EXPECT_GE(threads.size(), 1u);
  EXPECT_LE(threads.size(), 2u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(SortedLinesHelpersTest, GoingAwayFinishesTheJobsHandedOut) {
  std::atomic<int> done{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  {
    SortedLinesHelpers helpers(1);
    // The one thread waits in the first job while the others queue behind it.
    helpers.Run([&] {
      released.wait();
      ++done;
    });
    for (int i = 0; i < 5; ++i) helpers.Run([&] { ++done; });
    release.set_value();
  }
  EXPECT_EQ(done, 6);
}

}  // namespace
