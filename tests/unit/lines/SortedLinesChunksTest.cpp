// Where the line store's chunks come from: prepared ahead on helpers, or mapped when none is.
#include "platform/lines/SortedLinesChunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

TEST(SortedLinesChunksTest, EveryChunkTakenIsFreshWritableAndItsOwn) {
  SortedLinesChunks chunks;
  std::set<unsigned char*> taken;
  for (int i = 0; i < 12; ++i) {
    if (i % 3 != 0) chunks.PrepareNext();  // some taken after a preparation, some without
    unsigned char* chunk = chunks.Take();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk[0], 0);
    EXPECT_EQ(chunk[SortedLinesChunks::kChunkBytes - 1], 0);
    std::memset(chunk, 0xAB, SortedLinesChunks::kChunkBytes);
    EXPECT_TRUE(taken.insert(chunk).second) << "a chunk handed out twice";
  }
  for (unsigned char* chunk : taken) SortedLinesChunks::Unmap(chunk);
}

}  // namespace
