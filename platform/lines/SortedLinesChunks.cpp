#include "platform/lines/SortedLinesChunks.h"

#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <exception>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

// A chunk is aligned to a huge page, because faulting in a flood's hundreds of megabytes 4 KiB
// at a time costs more than receiving them.
unsigned char* MapAligned() {
  const std::size_t span = SortedLinesChunks::kChunkBytes + kHugePage;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t end = aligned + SortedLinesChunks::kChunkBytes;
  if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
  auto* chunk = reinterpret_cast<unsigned char*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(chunk, SortedLinesChunks::kChunkBytes, MADV_HUGEPAGE);
#endif
  return chunk;
}

// Runs on the helper thread. A write to every page makes the kernel supply (and zero) it now;
// where huge pages are granted the first write of each does it all.
unsigned char* MapAndFault() {
  unsigned char* chunk = MapAligned();
  if (!chunk) return nullptr;
  for (std::size_t at = 0; at < SortedLinesChunks::kChunkBytes; at += kPage) {
    *static_cast<volatile unsigned char*>(chunk + at) = 0;
  }
  return chunk;
}

}  // namespace

SortedLinesChunks::~SortedLinesChunks() {
  for (std::future<unsigned char*>& next : m_next) Unmap(next.get());
}

void SortedLinesChunks::PrepareNext() {
  try {
    while (m_next.size() < m_ahead) m_next.push_back(std::async(std::launch::async, MapAndFault));
  } catch (const std::exception&) {
    // No thread to be had (a process at its limits): chunks are then faulted in where used.
  }
}

unsigned char* SortedLinesChunks::Take() {
  while (!m_next.empty()) {
    std::future<unsigned char*> next = std::move(m_next.front());
    m_next.pop_front();
    // Late: the lines come faster than one helper faults pages in, so more work ahead.
    if (next.wait_for(std::chrono::seconds(0)) != std::future_status::ready && m_ahead < kMaxAhead) ++m_ahead;
    if (unsigned char* chunk = next.get()) return chunk;
  }
  return Map();
}

unsigned char* SortedLinesChunks::Map() { return MapAligned(); }

void SortedLinesChunks::Unmap(unsigned char* chunk) {
  if (chunk) munmap(chunk, kChunkBytes);
}
