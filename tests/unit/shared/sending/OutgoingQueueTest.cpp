// The queue's bound and order: a text joins whole or not at all, and what goes leaves from the front.
#include <gtest/gtest.h>

#include "shared/sending/OutgoingQueue.h"

TEST(OutgoingQueueTest, TextsJoinWholeUpToTheBoundAndLeaveInOrder) {
  OutgoingQueue queue(10);
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.Fits(10));
  EXPECT_FALSE(queue.Fits(11));

  queue.Append("abcd");
  queue.Append("efg");
  EXPECT_EQ(queue.Size(), 7u);
  EXPECT_TRUE(queue.Fits(3));
  EXPECT_FALSE(queue.Fits(4)) << "a text that would pass the bound";

  queue.Consume(2);
  EXPECT_EQ(queue.Front(), "cdefg");
  EXPECT_TRUE(queue.Fits(5)) << "what has gone makes room";
  queue.Append("hijkl");
  EXPECT_EQ(queue.Front(), "cdefghijkl");

  queue.Consume(100);  // more than waits: all of it
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Front(), "");
}

TEST(OutgoingQueueTest, ManyPartialSendsKeepEveryByteInOrder) {
  // The front moves while texts keep joining, as a slow peer's reads and a repeat's beats do.
  OutgoingQueue queue(1 << 20);
  std::string expected;
  std::string gone;
  for (int i = 0; i < 2000; ++i) {
    const std::string text = std::to_string(i) + ";";
    ASSERT_TRUE(queue.Fits(text.size()));
    queue.Append(text);
    expected += text;
    const std::size_t take = std::min<std::size_t>(queue.Size(), static_cast<std::size_t>(i % 7));
    gone += std::string(queue.Front().substr(0, take));
    queue.Consume(take);
  }
  gone += std::string(queue.Front());
  EXPECT_EQ(gone, expected);
}
