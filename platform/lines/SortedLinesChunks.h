#pragma once
// Where the line store's chunks come from: each is mapped on its own, aligned to a huge page,
// and the next ones are faulted in ahead of need on helper threads, so that the thread that
// stores lines never waits for the kernel to zero pages. The helper only maps and touches fresh
// memory; no line, and nothing a handler sees, ever passes through it.
#include <cstddef>
#include <deque>
#include <future>

class SortedLinesChunks {
 public:
  static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
  // Chunks being prepared at most: memory the machine has never touched can fault in slower than
  // a flood fills it, and then several helpers fault in side by side.
  static constexpr std::size_t kMaxAhead = 4;

  SortedLinesChunks() = default;
  ~SortedLinesChunks();  // waits for the chunks being prepared, then gives them back
  SortedLinesChunks(const SortedLinesChunks&) = delete;
  SortedLinesChunks& operator=(const SortedLinesChunks&) = delete;

  // Starts faulting in chunks ahead on helper threads, as many as have been needed so far: one,
  // and one more each time Take had to wait for the helpers. Without a thread to spare it does
  // nothing, and Take maps as before.
  void PrepareNext();
  // A fresh chunk: the oldest one prepared (waiting for its helper if it has not finished), else
  // one mapped here; null when there is no memory.
  unsigned char* Take();

  static unsigned char* Map();
  static void Unmap(unsigned char* chunk);

 private:
  // The hand-overs: each helper's result, read only after it has finished writing the pages.
  std::deque<std::future<unsigned char*>> m_next;
  std::size_t m_ahead = 1;
};
