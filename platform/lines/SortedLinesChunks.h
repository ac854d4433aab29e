#pragma once
// Where the line store's chunks come from: each is mapped on its own, aligned to a huge page,
// and the next one is faulted in ahead of need on a helper thread, so that the thread that
// stores lines never waits for the kernel to zero pages. The helper only maps and touches fresh
// memory; no line, and nothing a handler sees, ever passes through it.
#include <cstddef>
#include <future>

class SortedLinesChunks {
 public:
  static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;

  SortedLinesChunks() = default;
  ~SortedLinesChunks();  // waits for a chunk being prepared, then gives it back
  SortedLinesChunks(const SortedLinesChunks&) = delete;
  SortedLinesChunks& operator=(const SortedLinesChunks&) = delete;

  // Starts faulting in the next chunk on the helper thread, unless one is prepared or under
  // way. Without a thread to spare it does nothing, and Take maps as before.
  void PrepareNext();
  // A fresh chunk: the prepared one (waiting for the helper if it has not finished), else one
  // mapped here; null when there is no memory.
  unsigned char* Take();

  static unsigned char* Map();
  static void Unmap(unsigned char* chunk);

 private:
  // The hand-over: the helper's result, read only after it has finished writing the pages.
  std::future<unsigned char*> m_next;
};
