#include "platform/lines/SortedLinesChunks.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

// Plain pages, not huge ones: a huge page the machine has not handed out lately can take the
// kernel several times longer to supply than as many small pages, and a fresh process's flood
// meets nothing else. The helpers still fault them in ahead, a slice at a time.
unsigned char* MapChunks(std::size_t bytes) {
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
}

// Runs on a helper thread. The kernel supplies (and zeroes) the pages now, as a write would, but
// leaves whatever is in them alone: the store may be writing there already. Should the range have
// been given back meanwhile, the kernel just refuses.
void FaultIn(unsigned char* from, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  madvise(from, bytes, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)bytes;
#endif
}

bool Finished(const std::future<void>& helper) {
  return helper.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

SortedLinesChunks::~SortedLinesChunks() {
  for (Helper& helper : m_helpers) helper.finished.wait();
  for (const Region& region : m_next) Unmap(region.base);
  if (m_mappedChunks > 0) munmap(m_mapped, m_mappedChunks * kChunkBytes);
}

unsigned char* SortedLinesChunks::Take() {
  Region next;
  if (!m_next.empty()) {
    next = m_next.front();
    m_next.pop_front();
  } else {
    next.base = Map();
    if (!next.base) return nullptr;
  }
  m_open = next;
  m_frontier = m_frontier > kChunkBytes ? m_frontier - kChunkBytes : m_open.requested;
  ++m_chunksTaken;
  return m_open.base;
}

void SortedLinesChunks::Written(unsigned char* chunk, std::size_t used) {
  WarmAhead(chunk, used);
  // A small list (most are) never asks: its pages are faulted in as it writes them.
  if (m_chunksTaken <= 1 && used < kChunkBytes / 2) return;
  const std::size_t ahead = m_aheadSlices * kSliceBytes;
  // The common case, once a line: the store writes where helpers have finished, far enough behind
  // what they were asked for.
  if (chunk == m_open.base && used < m_open.done && used + ahead <= m_frontier) return;
  if (chunk != m_open.base) {
    // A chunk the store reuses: its pages were supplied when it was first written.
    m_open = Region{chunk, kChunkBytes, kChunkBytes};
    m_frontier = kChunkBytes;
    ++m_chunksTaken;
  }
  Reap();
  // Caught up with a helper still at work: the lines come faster than one slice ahead faults in.
  const std::size_t slice = m_chunksTaken * (kChunkBytes / kSliceBytes) + used / kSliceBytes;
  if (used >= m_open.done && used < m_open.requested && slice != m_lateAt && m_aheadSlices < kMaxAheadSlices) {
    ++m_aheadSlices;
    m_lateAt = slice;
  }
  TopUp(used + m_aheadSlices * kSliceBytes);
}

void SortedLinesChunks::WarmAhead(unsigned char* chunk, std::size_t used) {
  if (chunk != m_warmChunk) {
    m_warmChunk = chunk;
    m_warmedTo = used;
  }
  constexpr std::size_t kLine = 64;
  const std::size_t to = std::min(used + kWarmAheadBytes, kChunkBytes);
  for (std::size_t at = (std::max(m_warmedTo, used) + kLine - 1) & ~(kLine - 1); at < to; at += kLine) {
    __builtin_prefetch(chunk + at, 1);
  }
  m_warmedTo = std::max(m_warmedTo, to);
}

void SortedLinesChunks::TopUp(std::size_t wanted) {
  std::size_t start = 0;  // of the region below, in the open chunk's offsets
  for (std::size_t i = 0; start < wanted && m_helpers.size() < kMaxAheadSlices; ++i, start += kChunkBytes) {
    if (i > 0 && m_next.size() < i) {
      unsigned char* base = MapAhead();
      if (!base) return;
      m_next.push_back(Region{base});
    }
    Region& region = i == 0 ? m_open : m_next[i - 1];
    while (region.requested < kChunkBytes && start + region.requested < wanted && m_helpers.size() < kMaxAheadSlices) {
      unsigned char* from = region.base + region.requested;
      try {
        m_helpers.push_back(Helper{region.base, region.requested + kSliceBytes,
                                   m_threads.Run([from] { FaultIn(from, kSliceBytes); })});
      } catch (const std::exception&) {
        return;  // no thread to be had (a process at its limits): the store faults its pages in itself
      }
      region.requested += kSliceBytes;
      m_frontier = start + region.requested;
    }
    if (region.requested < kChunkBytes) return;
  }
}

void SortedLinesChunks::Reap() {
  while (!m_helpers.empty() && Finished(m_helpers.front().finished)) {
    if (Region* region = Find(m_helpers.front().base)) region->done = std::max(region->done, m_helpers.front().end);
    m_helpers.pop_front();
  }
}

SortedLinesChunks::Region* SortedLinesChunks::Find(const unsigned char* base) {
  if (m_open.base == base) return &m_open;
  for (Region& region : m_next) {
    if (region.base == base) return &region;
  }
  return nullptr;
}

unsigned char* SortedLinesChunks::MapAhead() {
  if (m_mappedChunks == 0) {
    m_mapped = MapChunks(kChunksPerMapping * kChunkBytes);
    if (!m_mapped) return Map();
    m_mappedChunks = kChunksPerMapping;
  }
  unsigned char* chunk = m_mapped;
  m_mapped += kChunkBytes;
  --m_mappedChunks;
  return chunk;
}

unsigned char* SortedLinesChunks::Map() { return MapChunks(kChunkBytes); }

void SortedLinesChunks::Unmap(unsigned char* chunk) {
  if (chunk) munmap(chunk, kChunkBytes);
}
