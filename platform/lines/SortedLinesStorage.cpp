/*
 * Copies line text into 4 MiB chunks and hands back a 64-bit reference that says where it lies.
 * The store methods get room from Reserve, which appends to the open chunk, opens another, or
 * gives a long line its own allocation. Release takes the bytes off the chunk's live count, and
 * DropChunk recycles the memory and the id once a closed chunk has nothing left. Compaction uses
 * the same steps: Move reserves a new place, copies, and releases the old one.
 */
#include "platform/lines/SortedLinesStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/lines/NarrowUnits.h"
#include "platform/lines/SortedLinesFaults.h"

namespace {

constexpr char16_t kOverLatin1 = 0xFF00;

}  // namespace

SortedLinesStorage::~SortedLinesStorage() {
  Clear();
  for (unsigned char* chunk : m_pool) SortedLinesChunks::Unmap(chunk);
}

bool SortedLinesStorage::Narrow(std::u16string_view line, std::string& out) {
  out.resize(line.size());
  return NarrowUnits(line.data(), line.size(), reinterpret_cast<unsigned char*>(out.data()), kOverLatin1);
}

std::optional<LineRef> SortedLinesStorage::StoreWide(std::u16string_view line) {
  ThrowIfStoreFails();
  // An empty line is reference 0 and takes no room; Release and Text know it by its zero length.
  if (line.empty()) return LineRef{0};
  const std::optional<Place> place = Reserve(line.size() * 2, line.size(), kWideBit);
  if (!place) return std::nullopt;
  std::memcpy(place->bytes, line.data(), line.size() * 2);
  return place->ref;
}

std::optional<LineRef> SortedLinesStorage::StoreNarrow(std::string_view line) {
  ThrowIfStoreFails();
  if (line.empty()) return LineRef{0};
  const std::optional<Place> place = Reserve(line.size(), line.size(), 0);
  if (!place) return std::nullopt;
  std::memcpy(place->bytes, line.data(), line.size());
  return place->ref;
}

std::optional<LineRef> SortedLinesStorage::StoreHex(std::string_view narrow, std::size_t from, std::string_view bytes) {
  ThrowIfStoreFails();
  const std::size_t n = bytes.size();
  // The length must fit its field: the fallback in Length reads the chunk's used bytes, which for
  // a hex row are not its characters.
  if (n == 0 || from > kMaxHexPrefix || narrow.size() >= kLengthMask) return std::nullopt;
  const std::optional<Place> place = Reserve(kHexHeader + from + n, narrow.size(), kHexBit);
  if (!place) return std::nullopt;
  place->bytes[0] = static_cast<unsigned char>(from & 0xFF);
  place->bytes[1] = static_cast<unsigned char>(from >> 8);
  std::memcpy(place->bytes + kHexHeader, narrow.data(), from);
  std::memcpy(place->bytes + kHexHeader + from, bytes.data(), n);
  return place->ref;
}

std::size_t SortedLinesStorage::StoredBytes(LineRef ref) const {
  if (!IsHex(ref)) return Length(ref) * (IsWide(ref) ? 2 : 1);
  const unsigned char* header = m_chunks[ChunkOf(ref)].base + ((ref >> kOffsetShift) & kOffsetMask);
  const std::size_t prefix = HexPrefix(header);
  return kHexHeader + prefix + HexRowByteCount(Length(ref), prefix);
}

std::optional<SortedLinesStorage::Place> SortedLinesStorage::Reserve(std::size_t bytes, std::size_t length,
                                                                     std::uint64_t kind) {
  const bool wide = kind == kWideBit;
  std::optional<std::size_t> id;
  std::size_t offset = 0;
  if (bytes > kOwnAllocationBytes) {
    id = NewChunkId();
    if (!id) return std::nullopt;
    auto* base = static_cast<unsigned char*>(std::malloc(bytes));
    if (!base) {
      // The id goes back at once; NewChunkId has reserved the room, so this cannot throw.
      m_freeIds.push_back(*id);
      return std::nullopt;
    }
    m_chunks[*id] = Chunk{base, bytes, bytes, true};
  } else {
    // Wide lines start on an even byte so that they can be read as char16_t in place.
    const std::size_t align = wide ? 2 : 1;
    // Rounds up to the alignment: with 5 bytes used, a wide line starts at (5 + 1) & ~1 = 6, a
    // narrow one at 5.
    if (m_open) offset = (m_chunks[*m_open].used + align - 1) & ~(align - 1);
    if (m_open && offset + bytes <= kChunkBytes) {
      id = m_open;
    } else {
      m_pool.reserve(kPoolChunks);  // so that giving a chunk back never allocates
      id = NewChunkId();
      if (!id) return std::nullopt;
      unsigned char* base = TakePooledOrMapped();
      if (!base) {
        m_freeIds.push_back(*id);
        return std::nullopt;
      }
      const std::optional<std::size_t> previous = m_open;
      m_open = id;
      if (previous && m_chunks[*previous].live == 0) DropChunk(*previous);
      m_chunks[*id] = Chunk{base, 0, 0, false};
      offset = 0;
    }
    Chunk& chunk = m_chunks[*id];
    // Padding counts as used but not live: a 4-byte wide line after 5 used bytes adds 5 to used
    // and 4 to live, so the skipped byte shows up as a hole.
    m_usedBytes += offset + bytes - chunk.used;
    m_liveBytes += bytes;
    chunk.used = offset + bytes;
    chunk.live += bytes;
    m_fresh.Written(chunk.base, chunk.used);
  }
  // A length of 2,097,151 or more is stored as all ones. Such a line is far over
  // kOwnAllocationBytes, so it has a chunk to itself and Length can work from that chunk's size.
  const LineRef ref = kind | (std::uint64_t{*id} << kChunkShift) |
                      (std::uint64_t{offset} << kOffsetShift) | std::min<std::uint64_t>(length, kLengthMask);
  return Place{ref, m_chunks[*id].base + offset};
}

void SortedLinesStorage::Widen(const unsigned char* in, std::size_t n, char16_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // Interleaving with zero bytes puts each byte in the low half of a little-endian 16-bit unit:
    // 0x41 becomes 0x0041.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < n; ++i) out[i] = in[i];
}

void SortedLinesStorage::Release(LineRef ref) {
  if ((ref & kLengthMask) == 0) return;
  const std::size_t id = ChunkOf(ref);
  Chunk& chunk = m_chunks[id];
  // An own allocation holds a single line and is in neither total, so it goes without any
  // counting.
  if (chunk.own) {
    DropChunk(id);
    return;
  }
  const std::size_t bytes = StoredBytes(ref);
  chunk.live -= bytes;
  m_liveBytes -= bytes;
  if (chunk.live != 0) return;
  if (m_open == id) {
    // The open chunk is emptied: write again from its start rather than give it up.
    m_usedBytes -= chunk.used;
    chunk.used = 0;
  } else {
    DropChunk(id);
  }
}

void SortedLinesStorage::Clear() {
  for (Chunk& chunk : m_chunks) {
    if (!chunk.base) continue;
    if (chunk.own) {
      std::free(chunk.base);
    } else if (m_pool.size() < kPoolChunks) {
      m_pool.push_back(chunk.base);  // capacity reserved in Reserve
    } else {
      SortedLinesChunks::Unmap(chunk.base);
    }
  }
  m_chunks.clear();
  m_freeIds.clear();
  m_sparse.clear();
  m_open.reset();
  m_usedBytes = 0;
  m_liveBytes = 0;
}

// Needs at least 8 MiB of holes in closed chunks and more than twice the live bytes: 3 MiB live
// asks for 8 MiB, 5 MiB live for over 10 MiB.
bool SortedLinesStorage::WantsCompaction() const {
  // Holes in the open chunk are left out, since BeginCompaction never marks it and a pass would
  // not recover them.
  const std::size_t openDead = m_open ? m_chunks[*m_open].used - m_chunks[*m_open].live : 0;
  const std::size_t closedDead = m_usedBytes - m_liveBytes - openDead;
  // Twice the live bytes, so that a compaction is followed by many erases before the next one.
  return closedDead >= 2 * kChunkBytes && closedDead > 2 * m_liveBytes;
}

void SortedLinesStorage::BeginCompaction() {
  m_sparse.assign(m_chunks.size(), false);
  for (std::size_t id = 0; id < m_chunks.size(); ++id) {
    const Chunk& chunk = m_chunks[id];
    // Sparse means less than half live, as in 1 MiB of 4. The open chunk is spared because moved
    // lines are written into it.
    m_sparse[id] = chunk.base && !chunk.own && m_open != id && chunk.live * 2 < chunk.used;
  }
}

// The old place is released only after the copy, so when no room is found the old reference stays
// good. On success the caller must replace it with the one returned.
std::optional<LineRef> SortedLinesStorage::Move(LineRef ref) {
  const std::size_t bytes = StoredBytes(ref);
  const std::optional<Place> place = Reserve(bytes, Length(ref), ref & (kWideBit | kHexBit));
  if (!place) return std::nullopt;
  const unsigned char* from = m_chunks[ChunkOf(ref)].base + ((ref >> kOffsetShift) & kOffsetMask);
  std::memcpy(place->bytes, from, bytes);
  Release(ref);
  return place->ref;
}

void SortedLinesStorage::EndCompaction() { m_sparse.clear(); }

std::size_t SortedLinesStorage::Bytes() const {
  constexpr std::size_t kPage = 4096;
  std::size_t total = m_pool.size() * kChunkBytes;
  for (std::size_t id = 0; id < m_chunks.size(); ++id) {
    const Chunk& chunk = m_chunks[id];
    if (!chunk.base) continue;
    if (chunk.own) {
      total += chunk.used;
    } else if (m_open == id) {
      total += (chunk.used + kPage - 1) / kPage * kPage;
    } else {
      total += kChunkBytes;
    }
  }
  return total;
}

std::optional<std::size_t> SortedLinesStorage::NewChunkId() {
  if (!m_freeIds.empty()) {
    const std::size_t id = m_freeIds.back();
    m_freeIds.pop_back();
    return id;
  }
  // Ids have 19 bits, so the table stops at 524,288 entries.
  if (m_chunks.size() > kChunkMask) return std::nullopt;
  // The free list can then take every id back without allocating (DropChunk cannot fail).
  m_freeIds.reserve(m_chunks.size() + 1);
  m_chunks.emplace_back();
  return m_chunks.size() - 1;
}

unsigned char* SortedLinesStorage::TakePooledOrMapped() {
  if (!m_pool.empty()) {
    unsigned char* chunk = m_pool.back();
    m_pool.pop_back();
    return chunk;
  }
  return m_fresh.Take();
}

void SortedLinesStorage::DropChunk(std::size_t id) {
  Chunk& chunk = m_chunks[id];
  if (chunk.own) {
    std::free(chunk.base);
  } else {
    m_usedBytes -= chunk.used;
    m_liveBytes -= chunk.live;
    if (m_pool.size() < kPoolChunks) {
      m_pool.push_back(chunk.base);
    } else {
      SortedLinesChunks::Unmap(chunk.base);
    }
  }
  if (m_open == id) m_open.reset();
  // The id may be reused during the same pass; left marked, its new chunk would have freshly moved
  // lines moved again.
  if (id < m_sparse.size()) m_sparse[id] = false;
  // The null base marks the entry as vacant for Clear, BeginCompaction and Bytes.
  chunk = Chunk{};
  m_freeIds.push_back(id);
}
