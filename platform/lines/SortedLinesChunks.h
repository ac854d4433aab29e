#pragma once
// Where the line store's chunks come from: each is mapped on its own, and
// the pages just after what the store has written are faulted in ahead of need on helper
// threads, so that the thread that stores lines seldom waits for the kernel to supply pages. The
// helpers only ask the kernel to supply pages, which leaves their contents alone; no line, and
// nothing a handler sees, ever passes through them.
#include <cstddef>
#include <deque>
#include <future>

#include "platform/lines/SortedLinesHelpers.h"

class SortedLinesChunks {
 public:
  static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
  // What a helper faults in at a time.
  static constexpr std::size_t kSliceBytes = std::size_t{1} << 20;
  // How far ahead of the store at most, in slices. Memory the machine has never touched can fault
  // in slower than a flood fills it; every slice ahead is then one more helper at work.
  static constexpr std::size_t kMaxAheadSlices = 2;

  SortedLinesChunks() = default;
  ~SortedLinesChunks();  // waits for the helpers, then gives back the chunks mapped ahead
  SortedLinesChunks(const SortedLinesChunks&) = delete;
  SortedLinesChunks& operator=(const SortedLinesChunks&) = delete;

  // A fresh chunk: the next one mapped ahead, else one mapped now; null when there is no memory.
  unsigned char* Take();
  // The store has written the first `used` bytes of `chunk` (one from Take, or any other it
  // reuses): keeps the pages after them faulted in ahead, one slice ahead to start with, and one
  // more each time the store has caught up with a helper. Without a thread to spare, or on a
  // kernel that cannot supply pages on request, the store faults its pages in itself.
  void Written(unsigned char* chunk, std::size_t used);

  static unsigned char* Map();
  static void Unmap(unsigned char* chunk);

 private:
  // Chunks ahead are cut from one mapping of this many: mapping takes the process's address-space
  // lock, which waits for every helper still faulting in, so the store's thread takes it once
  // for many chunks rather than for each.
  static constexpr std::size_t kChunksPerMapping = 16;

  // A chunk, and how much of it from its start helpers were asked for and have finished.
  struct Region {
    unsigned char* base = nullptr;
    std::size_t requested = 0;
    std::size_t done = 0;
  };
  struct Helper {
    unsigned char* base;
    std::size_t end;
    std::future<void> finished;
  };

  // The next few cache lines the store will write are asked for now: a fresh page is in no cache,
  // and a write that has to fetch its line first holds up every write after it.
  void WarmAhead(unsigned char* chunk, std::size_t used);
  unsigned char* MapAhead();
  void TopUp(std::size_t wanted);  // wanted: bytes from the open chunk's start
  void Reap();
  Region* Find(const unsigned char* base);

  Region m_open;
  std::deque<Region> m_next;     // mapped ahead, in the order Take hands them out
  std::deque<Helper> m_helpers;  // at work, oldest first
  std::size_t m_frontier = 0;    // helpers were asked for everything before it (open chunk's offsets)
  std::size_t m_aheadSlices = 1;
  std::size_t m_lateAt = 0;      // the slice, counted over all chunks, last found late
  std::size_t m_chunksTaken = 0;
  unsigned char* m_mapped = nullptr;  // the rest of the last mapping, not yet cut into chunks
  std::size_t m_mappedChunks = 0;
  static constexpr std::size_t kWarmAheadBytes = 2048;
  const unsigned char* m_warmChunk = nullptr;
  std::size_t m_warmedTo = 0;  // in m_warmChunk
  SortedLinesHelpers m_threads{kMaxAheadSlices};
};
