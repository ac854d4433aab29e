#pragma once
// The text of a sorted list's lines, packed into large reused blocks. Owns the bytes; knows
// nothing of their order, which the index in SortedLines keeps as one 64-bit reference per line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lines/HexRowForm.h"
#include "platform/lines/SortedLinesChunks.h"

// A line's reference: where its characters are, how many, and whether they take one byte or two.
//   bit 63      wide (two bytes a character)
//   bit 62      a hex row kept as its bytes (HexRowForm.h)
//   bits 43-61  chunk id
//   bits 21-42  byte offset in the chunk
//   bits 0-20   length in characters; all ones for a line too long to say, whose own
//               chunk then gives its length
using LineRef = std::uint64_t;

struct LineText {
  const unsigned char* bytes;
  std::size_t length;
  bool wide;
  // A hex row kept as its bytes: they stand here, after the prefix's characters in `bytes`.
  const unsigned char* hex = nullptr;
};

// The line's character at i (< length).
inline char16_t UnitAt(const LineText& text, std::size_t i) {
  if (text.hex) {
    const auto prefix = static_cast<std::size_t>(text.hex - text.bytes);
    if (i < prefix) return text.bytes[i];
    return HexRowUnit(text.hex, HexRowByteCount(text.length, prefix), i - prefix);
  }
  return text.wide ? reinterpret_cast<const char16_t*>(text.bytes)[i] : text.bytes[i];
}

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
  // Copies in a line of one byte a character (what Narrow made of it); nothing when there is no
  // memory (or no chunk id) left. May throw std::bad_alloc, with nothing changed.
  std::optional<LineRef> StoreNarrow(std::string_view line);
  // The same for a line that needs two bytes a character.
  std::optional<LineRef> StoreWide(std::u16string_view line);
  // A hex row (narrow: all its characters, its hex part from `from` on, showing `bytes`) kept as
  // its prefix and those bytes, a quarter of its characters; nothing when its prefix is too long
  // or there is no memory. May throw std::bad_alloc, with nothing changed.
  std::optional<LineRef> StoreHex(std::string_view narrow, std::size_t from, std::string_view bytes);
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
    const unsigned char* at = chunk.base + ((ref >> kOffsetShift) & kOffsetMask);
    if (!IsHex(ref)) return {at, Length(ref), IsWide(ref)};
    const std::size_t prefix = HexPrefix(at);
    return {at + kHexHeader, Length(ref), false, at + kHexHeader + prefix};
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
  static constexpr std::uint64_t kChunkMask = (std::uint64_t{1} << 19) - 1;
  static constexpr std::uint64_t kWideBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kHexBit = std::uint64_t{1} << 62;
  // A hex row's stored form begins with its prefix's length, two bytes, low first.
  static constexpr std::size_t kHexHeader = 2;
  static constexpr std::size_t kMaxHexPrefix = 0xFFFF;
  static constexpr std::size_t kPoolChunks = 2;

  struct Chunk {
    unsigned char* base = nullptr;
    std::size_t used = 0;   // bytes handed out, holes included
    std::size_t live = 0;   // bytes of lines still referenced
    bool own = false;       // one long line's own allocation
  };

  static bool IsWide(LineRef ref) { return (ref & kWideBit) != 0; }
  static bool IsHex(LineRef ref) { return (ref & kHexBit) != 0; }
  static std::size_t HexPrefix(const unsigned char* header) { return header[0] | std::size_t{header[1]} << 8; }
  // The bytes the line takes in its chunk.
  std::size_t StoredBytes(LineRef ref) const;
  static std::size_t ChunkOf(LineRef ref) { return (ref >> kChunkShift) & kChunkMask; }

  struct Place {
    LineRef ref;
    unsigned char* bytes;
  };
  // Room for `bytes` of a line of `length` characters, counted as live from now on; kind: the
  // reference's wide or hex bit, or none.
  std::optional<Place> Reserve(std::size_t bytes, std::size_t length, std::uint64_t kind);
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
