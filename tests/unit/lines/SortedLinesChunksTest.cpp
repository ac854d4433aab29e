// Where the line store's chunks come from, and the helpers that fault their pages in ahead.
#include "platform/lines/SortedLinesChunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr std::size_t kChunk = SortedLinesChunks::kChunkBytes;

// What the store writes at an offset of its n-th chunk: never zero, so a page a helper cleared
// would show.
unsigned char Pattern(std::size_t chunk, std::size_t at) { return static_cast<unsigned char>(1 + (chunk * 7 + at / 4096) % 250); }

TEST(SortedLinesChunksTest, HelpersFaultingInAheadLeaveWhatTheStoreWroteAlone) {
  std::vector<unsigned char*> taken;
  {
    SortedLinesChunks chunks;
    for (std::size_t n = 0; n < 6; ++n) {
      unsigned char* chunk = chunks.Take();
      ASSERT_NE(chunk, nullptr);
      taken.push_back(chunk);
      // Written a page at a time, as lines fill it, each write told; the helpers run meanwhile.
      for (std::size_t at = 0; at < kChunk; at += 4096) {
        EXPECT_EQ(chunk[at], 0) << "chunk " << n << " was not fresh at " << at;
        std::memset(chunk + at, Pattern(n, at), 4096);
        chunks.Written(chunk, at + 4096);
      }
    }
  }  // the helpers have finished here
  std::set<unsigned char*> distinct(taken.begin(), taken.end());
  EXPECT_EQ(distinct.size(), taken.size()) << "a chunk handed out twice";
  for (std::size_t n = 0; n < taken.size(); ++n) {
    for (std::size_t at = 0; at < kChunk; at += 4096) {
      ASSERT_EQ(taken[n][at], Pattern(n, at)) << "chunk " << n << " changed at " << at;
      ASSERT_EQ(taken[n][at + 4095], Pattern(n, at)) << "chunk " << n << " changed at " << at + 4095;
    }
    SortedLinesChunks::Unmap(taken[n]);
  }
}

TEST(SortedLinesChunksTest, AChunkTheStoreReusesIsTakenAsItIs) {
  SortedLinesChunks chunks;
  unsigned char* reused = SortedLinesChunks::Map();
  ASSERT_NE(reused, nullptr);
  std::memset(reused, 0x5A, kChunk);
  chunks.Written(reused, kChunk / 2);
  chunks.Written(reused, kChunk);
  unsigned char* fresh = chunks.Take();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, reused);
  EXPECT_EQ(reused[kChunk - 1], 0x5A);
  SortedLinesChunks::Unmap(fresh);
  SortedLinesChunks::Unmap(reused);
}

}  // namespace
