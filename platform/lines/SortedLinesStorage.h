#pragma once
// The text of a sorted list's lines, packed into large reused blocks. Owns the bytes; knows
// nothing of their order, which the index in SortedLines keeps as one 64-bit reference per line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lines/SortedLinesChunks.h"

// A line's reference: where its characters are, how many, and whether they take one byte or two.
//   bit 63      wide (two bytes a character)
//   bits 43-62  chunk id
//   bits 21-42  byte offset in the chunk
//   bits 0-20   length in characters; all ones for a line too long to say, whose own
//               chunk then gives its length
using LineRef = std::uint64_t;

struct LineText {
  const unsigned char* bytes;
  std::size_t length;
  bool wide;
};

class SortedLinesStorage {
 public:
  static constexpr std::size_t kChunkBytes = SortedLinesChunks::kChunkBytes;
  // Longer lines get an allocation of their own, so that a chunk never loses more than this
  // at its end when the next line does not fit. Above 64 KiB so that a received message's row
  // (at most 65,536 bytes, then its stamp and prefix) still goes into the reused chunks: rows of
  // their own allocation touch fresh memory each, which costs a flood at the cap half its rate.
  static constexpr std::size_t kOwnAllocationBytes = std::size_t{80} << 10;

  SortedLinesStorage() = default;
  ~SortedLinesStorage();
  SortedLinesStorage(const SortedLinesStorage&) = delete;
  SortedLinesStorage& operator=(const SortedLinesStorage&) = delete;

  // The line one byte a character into out, when every character fits in one; false otherwise.
  // A line is narrowed once: its place is found and it is stored with the same bytes.
  static bool Narrow(std::u16string_view line, std::string& out);
  // Copies the line in, from narrow (what Narrow made of it) when that is given; nothing when
  // there is no memory (or no chunk id) left. May throw std::bad_alloc, with nothing changed.
  std::optional<LineRef> Store(std::u16string_view line, const std::string* narrow);
  void Release(LineRef ref);
  void Clear();

  std::size_t Length(LineRef ref) const {
    const std::size_t field = ref & kLengthMask;
    if (field != kLengthMask) return field;
    return m_chunks[ChunkOf(ref)].used >> (IsWide(ref) ? 1 : 0);
  }
  LineText Text(LineRef ref) const {
    if ((ref & kLengthMask) == 0) return {nullptr, 0, false};
    const Chunk& chunk = m_chunks[ChunkOf(ref)];
    return {chunk.base + ((ref >> kOffsetShift) & kOffsetMask), Length(ref), IsWide(ref)};
  }

  // Erasing leaves holes. When they outweigh the lines, the owner walks all its references between
  // BeginCompaction and EndCompaction and moves each one InSparseChunk to a fresh place; a sparse
  // chunk is given back as soon as its last line has left. Move may throw std::bad_alloc.
  bool WantsCompaction() const;
  void BeginCompaction();
  bool InSparseChunk(LineRef ref) const {
    return (ref & kLengthMask) != 0 && ChunkOf(ref) < m_sparse.size() && m_sparse[ChunkOf(ref)];
  }
  std::optional<LineRef> Move(LineRef ref);
  void EndCompaction();

  // A one-byte line's characters as UTF-16.
  static void Widen(const unsigned char* in, std::size_t n, char16_t* out);

  // Chunks held (the open one up to its last written page), own allocations, pooled chunks.
  std::size_t Bytes() const;

 private:
  static constexpr unsigned kOffsetShift = 21;
  static constexpr unsigned kChunkShift = 43;
  static constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << 21) - 1;
  static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << 22) - 1;
  static constexpr std::uint64_t kChunkMask = (std::uint64_t{1} << 20) - 1;
  static constexpr std::uint64_t kWideBit = std::uint64_t{1} << 63;
  static constexpr std::size_t kPoolChunks = 2;

  struct Chunk {
    unsigned char* base = nullptr;
    std::size_t used = 0;   // bytes handed out, holes included
    std::size_t live = 0;   // bytes of lines still referenced
    bool own = false;       // one long line's own allocation
  };

  static bool IsWide(LineRef ref) { return (ref & kWideBit) != 0; }
  static std::size_t ChunkOf(LineRef ref) { return (ref >> kChunkShift) & kChunkMask; }

  struct Place {
    LineRef ref;
    unsigned char* bytes;
  };
  // Room for a line's bytes, counted as live from now on.
  std::optional<Place> Reserve(std::size_t length, bool wide);
  std::optional<std::size_t> NewChunkId();
  unsigned char* TakePooledOrMapped();
  void DropChunk(std::size_t id);

  std::vector<Chunk> m_chunks;
  std::vector<std::size_t> m_freeIds;
  std::vector<bool> m_sparse;
  std::vector<unsigned char*> m_pool;
  SortedLinesChunks m_fresh;
  std::optional<std::size_t> m_open;  // the chunk new lines go into
  std::size_t m_usedBytes = 0;        // over shared chunks only
  std::size_t m_liveBytes = 0;
};
