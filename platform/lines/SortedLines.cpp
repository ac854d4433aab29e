#include "platform/lines/SortedLines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/lines/SortedLinesFold.h"
#include "platform/lines/SortedLinesKeys.h"
#include "platform/lines/SortedLinesStorage.h"

namespace {

// The order is kept in blocks of references rather than one array, so that an insert in the
// middle of a million lines moves one block's entries, not half the list. Small ones, since the
// blocks are found by their keys: a flood whose lines go anywhere moves a few kilobytes a line.
constexpr std::size_t kBlockEntries = 512;
// How many more leading characters than its keys skip a block's lines must share before its keys
// are made again further on (of the seven a key holds).
constexpr std::size_t kSharpenAfter = 4;
// How many of the last inserted lines are remembered with their places.
constexpr std::size_t kRecentLines = 16;
struct Entry {
  LineRef ref;
  LineKey key;  // at the block's shared characters
};
using Block = std::vector<Entry>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KD_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KD_SANITIZED_BUILD 1
#endif
#endif


// How many leading bytes two byte strings share, a block at a time.
std::size_t CommonPrefix(const unsigned char* a, const unsigned char* b, std::size_t n) {
  constexpr std::size_t kBlock = 64;
  std::size_t i = 0;
  while (i + kBlock <= n && std::memcmp(a + i, b + i, kBlock) == 0) i += kBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Of n items in order, the first whose key as an integer is above `key`, found without a branch a
// step: among a flood's lines in random order, such a branch is mispredicted half the time. Keys
// as integers are in the lines' order wherever they tell the lines apart, so this is a guess,
// which the caller checks against the items on either side of it.
template <typename KeyAt>
std::size_t GuessUpperBound(std::size_t n, LineKey key, KeyAt keyAt) {
  if (n == 0) return 0;
  std::size_t base = 0;
  while (n > 1) {
    const std::size_t half = n / 2;
    base = keyAt(base + half) <= key ? base + half : base;
    n -= half;
  }
  return base + (keyAt(base) <= key ? 1 : 0);
}

// A line being placed: in bytes when all its characters fit in one (units may then be empty),
// else its units; and when it is a hex row, the bytes it shows (else empty).
struct NewLine {
  std::u16string_view units;
  std::string_view narrow;
  std::string_view hex;

  std::size_t size() const { return narrow.empty() ? units.size() : narrow.size(); }
  char16_t at(std::size_t i) const { return narrow.empty() ? units[i] : static_cast<unsigned char>(narrow[i]); }
};

std::size_t HexPrefixLength(const NewLine& line) { return line.size() - 4 * line.hex.size() - 1; }

// Two hex rows with prefixes of one length, from the bytes they show: past the prefixes their
// characters differ first where their bytes do, and a digit's order is its value's.
int CompareHexRows(const CaseFold& fold, const NewLine& key, const LineText& line, std::size_t from, std::size_t& agreed) {
  const std::size_t prefix = HexPrefixLength(key);
  std::size_t i = std::min(from, prefix);
  i += CommonPrefix(reinterpret_cast<const unsigned char*>(key.narrow.data()) + i, line.bytes + i, prefix - i);
  for (; i < prefix; ++i) {
    const unsigned char mine = fold.byte[static_cast<unsigned char>(key.narrow[i])];
    const unsigned char other = fold.byte[line.bytes[i]];
    if (mine != other) {
      agreed = i;
      return mine < other ? -1 : 1;
    }
  }
  const auto* mine = reinterpret_cast<const unsigned char*>(key.hex.data());
  const std::size_t count = key.hex.size(), otherCount = HexRowByteCount(line.length, prefix);
  const std::size_t both = std::min(count, otherCount);
  const std::size_t k = CommonPrefix(mine, line.hex, both);
  if (k < both) {
    agreed = prefix + 3 * k + ((mine[k] >> 4) == (line.hex[k] >> 4) ? 1 : 0);
    return mine[k] < line.hex[k] ? -1 : 1;
  }
  if (count == otherCount) {
    agreed = line.length;
    return 0;
  }
  // The shorter row has its second blank where the longer has a digit.
  agreed = prefix + 3 * both;
  return count < otherCount ? -1 : 1;
}

// The body of CompareFolded, for the key's characters as one of its forms gives them.
template <typename KeyAt>
int CompareFoldedAt(const CaseFold& fold, std::size_t keySize, KeyAt key, std::string_view narrowKey, const LineText& line,
                    std::size_t from, std::size_t& agreed) {
  const std::size_t n = std::min(keySize, line.length);
  std::size_t i = std::min(from, n);
  int order = 0;
  auto differ = [&](char16_t mine, char16_t other) {
    if (mine == other) return false;
    order = mine < other ? -1 : 1;
    return true;
  };
  if (line.hex) {
    while (i < n && key(i) == UnitAt(line, i)) ++i;
    for (; i < n && !differ(fold.unit[key(i)], fold.unit[UnitAt(line, i)]); ++i) {
    }
  } else if (line.wide) {
    const auto* units = reinterpret_cast<const char16_t*>(line.bytes);
    while (i < n && key(i) == units[i]) ++i;
    for (; i < n && !differ(fold.unit[key(i)], fold.unit[units[i]]); ++i) {
    }
  } else {
    if (!narrowKey.empty()) {
      i += CommonPrefix(reinterpret_cast<const unsigned char*>(narrowKey.data()) + i, line.bytes + i, n - i);
    } else {
      while (i < n && key(i) == line.bytes[i]) ++i;
    }
    for (; i < n && !differ(fold.unit[key(i)], fold.byte[line.bytes[i]]); ++i) {
    }
  }
  agreed = i;
  if (order != 0) return order;
  return keySize < line.length ? -1 : (keySize > line.length ? 1 : 0);
}

// A new line against a stored one, as strcmp answers. The new line is folded as it goes, since
// two lines mostly differ within their time stamps and the rest is never looked at.
// Characters that are the same unfolded are the same folded, so a run of them is skipped without
// looking anything up: a flood's lines often share long runs (same second, same client, similar
// data). A key in bytes meets a narrow line with memcmp, and a hex row another one's bytes. The
// first `from` characters are known to agree already; `agreed` gets how many agree in all.
int CompareFolded(const CaseFold& fold, const NewLine& key, const LineText& line, std::size_t from, std::size_t& agreed) {
  if (line.hex && !key.hex.empty() && HexPrefixLength(key) == static_cast<std::size_t>(line.hex - line.bytes)) {
    return CompareHexRows(fold, key, line, from, agreed);
  }
  if (!key.narrow.empty()) {
    const std::string_view narrow = key.narrow;
    return CompareFoldedAt(
        fold, narrow.size(), [&](std::size_t i) -> char16_t { return static_cast<unsigned char>(narrow[i]); }, narrow, line,
        from, agreed);
  }
  const std::u16string_view units = key.units;
  return CompareFoldedAt(fold, units.size(), [&](std::size_t i) { return units[i]; }, {}, line, from, agreed);
}

}  // namespace

// The characters before the terminator. A received read is thousands of them, which a plain
// count takes one at a time; this takes eight. An aligned 16-byte load never reaches into a page
// the string does not touch, but it may read past the string's end, which the sanitizers would
// report, so their builds count one at a time.
std::size_t TerminatedLength(const char16_t* text) {
#if defined(__SSE2__) && !defined(KD_SANITIZED_BUILD)
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  if (address % alignof(char16_t) == 0) {
    const __m128i zero = _mm_setzero_si128();
    const auto* block = reinterpret_cast<const __m128i*>(address & ~std::uintptr_t{15});
    auto zeros = [&] { return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero))); };
    unsigned mask = zeros() & (~0u << (address & 15));  // not the bytes before the start
    while (mask == 0) {
      ++block;
      mask = zeros();
    }
    return (reinterpret_cast<std::uintptr_t>(block) + static_cast<unsigned>(std::countr_zero(mask)) - address) / 2;
  }
#endif
  return std::char_traits<char16_t>::length(text);
}

// Room for one more element, made before anything changes (so that the insert cannot throw), and
// grown by half rather than by one: reserve() takes exactly what it is asked for, and a flood
// splits a block every few hundred lines.
template <typename Vector>
void RoomForOneMore(Vector& vector) {
  if (vector.size() < vector.capacity()) return;
  vector.reserve(vector.size() + vector.size() / 2 + 1);
}

struct SortedLines::Impl {
  const CaseFold& fold = TheCaseFold();
  SortedLinesStorage storage;
  std::vector<Block> blocks;  // never empty ones, except a single block of an empty list
  std::vector<int> starts;    // the index of each block's first line
  // How many leading characters every line of each block is known to agree on (at most as many
  // as they do); its entries' keys begin there.
  std::vector<std::size_t> shared;
  // Each block's first and last lines' keys at listShared, as many characters as every line of the
  // list is known to agree on: a line's block is found by them, mostly without reading a line.
  struct Edges {
    LineKey first = 0, last = 0;
  };
  std::vector<Edges> edges;
  std::size_t listShared = 0;
  int count = 0;
  // NOTE: the folded prefix being looked for, kept to spare an allocation per search; it makes
  // even the const lookups unsafe to share between threads.
  mutable std::u16string prefix;
  // NOTE: the same for the narrow form of a line being placed, and the bytes of a hex row's.
  mutable std::string narrowKey;
  mutable std::string hexBytes;
  // The last lines inserted and where they are now, in a ring whose newest is at recentNewest;
  // forgotten on any erase. A repetitive stream sends the same read again and again: its new line
  // goes right after the newest equal one, which is then found with one comparison instead of a
  // search that reads many equal lines from end to end.
  // With each, its length and last character folded, which tell most lines apart unread.
  struct Recent {
    LineRef ref;
    int index;
    std::size_t length;
    char16_t last;
  };
  std::array<Recent, kRecentLines> recent{};
  std::size_t recentCount = 0;
  std::size_t recentNewest = 0;

  char16_t LastFolded(const NewLine& line) const { return line.size() == 0 ? 0 : fold.unit[line.at(line.size() - 1)]; }

  // The k-th newest remembered line, from 0.
  const Recent& RecentLine(std::size_t k) const { return recent[(recentNewest + kRecentLines - k) % kRecentLines]; }

  void RememberInserted(LineRef ref, int index, const NewLine& line) {
    // Every slot, remembered or not: a slot not yet used is overwritten before it is read.
    for (Recent& slot : recent) slot.index += slot.index >= index ? 1 : 0;
    recentCount = std::min(recentCount + 1, kRecentLines);
    recentNewest = (recentNewest + 1) % kRecentLines;
    recent[recentNewest] = {ref, index, line.size(), LastFolded(line)};
  }

  // Right after the newest remembered line equal to this one (every line equal to it that came
  // later would be newer), or -1. Equal lines stand together, and the newest one went after all
  // the others, so it is the last of them.
  // Lines of one stream mostly share their start (the same second, the same head), so a line
  // that differs from this one is told by its length or its last character before a comparison
  // reads that shared start again.
  int AfterEqualRecent(const NewLine& newLine) const {
    const std::size_t size = newLine.size();
    const char16_t last = LastFolded(newLine);
    for (std::size_t k = 0; k < recentCount; ++k) {
      const Recent& line = RecentLine(k);
      if (line.length != size || line.last != last) continue;
      const LineText text = storage.Text(line.ref);
      std::size_t agreed = 0;
      if (CompareFolded(fold, newLine, text, 0, agreed) == 0) return line.index + 1;
    }
    return -1;
  }

  char16_t FoldedAt(const LineText& text, std::size_t i) const { return fold.unit[UnitAt(text, i)]; }

  void FoldPrefix(std::u16string_view text) const {
    prefix.resize(text.size());
    FoldUnits(fold, text.data(), text.size(), prefix.data());
  }

  // A line's block and its place in that block, as a search found them.
  struct Slot {
    static constexpr std::size_t kUnknown = ~std::size_t{0};
    std::size_t block = kUnknown;
    std::size_t at = 0;
  };

  // The block and the position in it of a line index (count gives the end of the last block).
  std::pair<std::size_t, std::size_t> Locate(int index) const {
    const auto after = std::upper_bound(starts.begin(), starts.end(), index);
    const std::size_t block = static_cast<std::size_t>(after - starts.begin()) - 1;
    return {block, static_cast<std::size_t>(index - starts[block])};
  }

  LineRef RefAt(int index) const {
    const auto [block, at] = Locate(index);
    return blocks[block][at].ref;
  }

  // The line in bytes, in narrowKey, when every character fits in one.
  bool NarrowKey(std::u16string_view line) const { return SortedLinesStorage::Narrow(line, narrowKey); }

  // The bytes the narrow key shows when it is a hex row whose hex part begins at `from`; empty
  // when it does not have exactly that form.
  std::string_view HexBytes(std::size_t from) const {
    const std::size_t n = HexRowByteCount(narrowKey.size(), from);
    if (n == 0) return {};
    hexBytes.resize(n);
    if (!ReadHexRow(reinterpret_cast<const unsigned char*>(narrowKey.data()) + from, n,
                    reinterpret_cast<unsigned char*>(hexBytes.data()))) {
      return {};
    }
    return hexBytes;
  }

  // Where a new line goes: after every line that does not sort after it. narrow is the line in
  // bytes, or empty.
  // Every line between two others agrees with the new line on as many leading characters as both
  // of those do, so each comparison starts there: lines of a flood share long prefixes, and they
  // are not read again at every step of the search.
  // withLast gets how many characters the line agrees on with the list's last line.
  // slot gets the block and the place in it, where the search found them.
  int UpperBound(const NewLine& newLine, std::size_t& withLast, Slot& slot) const {
    slot = Slot{};
    if (count == 0) return 0;
    std::size_t agreedBelow = 0, agreedAbove = 0;  // with the nearest lines known before and after
    auto after = [&](LineRef ref) {  // whether the new line goes after this one
      std::size_t agreed = 0;
      const bool goesAfter =
          CompareFolded(fold, newLine, storage.Text(ref), std::min(agreedBelow, agreedAbove), agreed) >= 0;
      (goesAfter ? agreedBelow : agreedAbove) = agreed;
      return goesAfter;
    };
    // Lines mostly arrive in order, so the end is worth a look first.
    const bool last = after(blocks.back().back().ref);
    withLast = last ? agreedBelow : agreedAbove;
    if (last) {
      slot = {blocks.size() - 1, blocks.back().size()};
      return count;
    }
    if (const int afterEqual = AfterEqualRecent(newLine); afterEqual >= 0) return afterEqual;
    // A line that parts from the last one within what all lines share sorts before them all; one
    // that does not shares it too, and the keys after it order it among them.
    if (agreedAbove < listShared) {
      slot = {0, 0};
      return 0;
    }
    const LineKey listKey = KeyOfNew(newLine, listShared);
    // The line's reference is looked up only on a tie: the block's entries are elsewhere in memory.
    auto afterEdge = [&](LineKey key, auto refOf) {
      std::size_t agreed = 0;
      int order = CompareKeys(listKey, key, listShared, agreed);
      if (order == 0) {
        order = CompareFolded(fold, newLine, storage.Text(refOf()), std::max(agreed, std::min(agreedBelow, agreedAbove)), agreed);
      }
      const bool goesAfter = order >= 0;
      (goesAfter ? agreedBelow : agreedAbove) = agreed;
      return goesAfter;
    };
    // The block it goes in: the first whose last line sorts after it (the last block's does).
    const std::size_t lastBlock = blocks.size() - 1;
    auto lastOf = [&](std::size_t b) { return [this, b] { return blocks[b].back().ref; }; };
    // The guess holds when the block before ends at or before the line and this one after it.
    const std::size_t knownBelow = agreedBelow, knownAbove = agreedAbove;
    std::size_t low = GuessUpperBound(lastBlock, listKey, [&](std::size_t b) { return edges[b].last; });
    if (!((low == 0 || afterEdge(edges[low - 1].last, lastOf(low - 1))) &&
          (low == lastBlock || !afterEdge(edges[low].last, lastOf(low))))) {
      agreedBelow = knownBelow;
      agreedAbove = knownAbove;
      low = 0;
      std::size_t high = lastBlock;
      while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (afterEdge(edges[mid].last, lastOf(mid))) {
          low = mid + 1;
        } else {
          high = mid;
        }
      }
    }
    const Block& block = blocks[low];
    if (!afterEdge(edges[low].first, [&] { return block.front().ref; })) {
      slot = {low, 0};
      return starts[low];
    }
    // Between the block's first line and its last, the line shares what all its lines share, so
    // the keys after that tell it from most of them without reading a line: a search through a
    // flood's million lines would otherwise read a line a step, each from far away in memory.
    const std::size_t from = shared[low];
    const LineKey key = KeyOfNew(newLine, from);
    auto afterEntry = [&](const Entry& entry) {
      std::size_t agreed = 0;
      int order = CompareKeys(key, entry.key, from, agreed);
      if (order == 0) {
        order = CompareFolded(fold, newLine, storage.Text(entry.ref), std::max(agreed, std::min(agreedBelow, agreedAbove)),
                              agreed);
      }
      const bool goesAfter = order >= 0;
      (goesAfter ? agreedBelow : agreedAbove) = agreed;
      return goesAfter;
    };
    // The first line goes before it and the last after it; the guess is among the ones between.
    const std::size_t end = block.size() - 1;
    const std::size_t blockBelow = agreedBelow, blockAbove = agreedAbove;
    const std::size_t guess = 1 + GuessUpperBound(end - 1, key, [&](std::size_t i) { return block[1 + i].key; });
    if ((guess == 1 || afterEntry(block[guess - 1])) && (guess == end || !afterEntry(block[guess]))) {
      slot = {low, guess};
      return starts[low] + static_cast<int>(guess);
    }
    // Keys that do not tell the lines apart: the careful search, from what was known before.
    agreedBelow = blockBelow;
    agreedAbove = blockAbove;
    const auto at = std::partition_point(block.begin() + 1, block.end() - 1, afterEntry);
    slot = {low, static_cast<std::size_t>(at - block.begin())};
    return starts[low] + static_cast<int>(at - block.begin());
  }

  LineKey KeyOfNew(const NewLine& line, std::size_t from) const {
    return line.narrow.empty() ? KeyOf(fold, line.units, from) : KeyOf(fold, line.narrow, from);
  }

  // Places the line, stored as its bytes when it has them (a hex row as the bytes it shows);
  // the line's index, or -1 when it cannot be stored.
  int InsertLine(const NewLine& line, std::size_t hexFrom) {
    if (line.size() > static_cast<std::size_t>(INT_MAX) || count == INT_MAX) return -1;
    std::size_t withLast = 0;
    Slot slot;
    const int index = UpperBound(line, withLast, slot);
    std::optional<LineRef> ref;
    if (!line.hex.empty()) ref = storage.StoreHex(line.narrow, hexFrom, line.hex);
    if (!ref) ref = line.narrow.empty() ? storage.StoreWide(line.units) : storage.StoreNarrow(line.narrow);
    if (!ref) return -1;
    try {
      Place(index, *ref, line, withLast, slot);
      RememberInserted(*ref, index, line);
    } catch (const std::bad_alloc&) {
      storage.Release(*ref);
      return -1;
    }
    return index;
  }

  void MarkEdges(std::size_t b) {
    const Block& block = blocks[b];
    if (block.empty()) return;
    edges[b] = {KeyOf(fold, storage.Text(block.front().ref), listShared), KeyOf(fold, storage.Text(block.back().ref), listShared)};
  }

  // A new first or last line may leave the list's lines agreeing on fewer characters.
  void ListShares(std::size_t common) {
    if (common >= listShared) return;
    listShared = common;
    for (std::size_t b = 0; b < blocks.size(); ++b) MarkEdges(b);
  }

  void Rekey(std::size_t b, std::size_t from) {
    shared[b] = from;
    for (Entry& entry : blocks[b]) entry.key = KeyOf(fold, storage.Text(entry.ref), from);
  }

  // Half of a block may agree on more than the whole did: keys further on tell more lines apart.
  // Worth it only once the keys have lost most of their characters to what the lines share, since
  // rekeying reads every line of the block, and a flood splits a block every few hundred lines.
  void Sharpen(std::size_t b) {
    const Block& block = blocks[b];
    if (block.size() < 2) return;
    const std::size_t common = CommonFolded(fold, storage.Text(block.front().ref), storage.Text(block.back().ref));
    if (common >= shared[b] + kSharpenAfter) Rekey(b, common);
  }

  // Throws std::bad_alloc with the order unchanged. newLine is the line ref holds; withLast, how
  // many characters it agrees on with the list's last line (unused for an empty list); slot, where
  // the index is when the search found it.
  void Place(int index, LineRef ref, const NewLine& newLine, std::size_t withLast, Slot slot) {
    if (blocks.empty()) {
      starts.reserve(1);
      shared.reserve(1);
      edges.reserve(1);
      blocks.emplace_back();
      starts.push_back(0);
      shared.push_back(0);
      edges.emplace_back();
    }
    if (count == 0) {
      listShared = newLine.size();
    } else if (index == count) {
      ListShares(withLast);
    } else if (index == 0) {
      std::size_t agreed = 0;
      CompareFolded(fold, newLine, storage.Text(blocks.front().front().ref), 0, agreed);
      ListShares(agreed);
    }
    auto [b, k] = slot.block == Slot::kUnknown ? Locate(index) : std::pair{slot.block, slot.at};
    if (blocks[b].size() >= kBlockEntries) {
      RoomForOneMore(blocks);
      RoomForOneMore(starts);
      RoomForOneMore(shared);
      RoomForOneMore(edges);
      Block tail;
      tail.reserve(kBlockEntries);
      // Appending opens a new block; inserting near the end of the last block splits there, so
      // that lines arriving in order keep the blocks full. Elsewhere halves.
      const bool last = b + 1 == blocks.size();
      const std::size_t at = (k == kBlockEntries || (last && k >= kBlockEntries / 2)) ? k : kBlockEntries / 2;
      tail.assign(blocks[b].begin() + static_cast<std::ptrdiff_t>(at), blocks[b].end());
      blocks[b].resize(at);
      const int tailStart = starts[b] + static_cast<int>(at);
      blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
      starts.insert(starts.begin() + static_cast<std::ptrdiff_t>(b) + 1, tailStart);
      const std::size_t both = shared[b];
      shared.insert(shared.begin() + static_cast<std::ptrdiff_t>(b) + 1, both);
      edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(b) + 1, Edges{});
      if (at < kBlockEntries) {
        Sharpen(b);
        Sharpen(b + 1);
      }
      MarkEdges(b);
      MarkEdges(b + 1);
      if (k > at || k == kBlockEntries) {
        ++b;
        k -= at;
      }
    }
    Block& block = blocks[b];
    if (block.empty()) {
      shared[b] = newLine.size();
    } else if (k == 0 || k == block.size()) {
      // A new first or last line may share less with the rest. Keys at fewer characters still
      // hold, should the insert below fail.
      std::size_t agreed = withLast;  // a line placed last: its neighbour is the list's last line
      if (index != count) CompareFolded(fold, newLine, storage.Text(block[k == 0 ? 0 : k - 1].ref), 0, agreed);
      if (agreed < shared[b]) Rekey(b, agreed);
    }
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(k), Entry{ref, KeyOfNew(newLine, shared[b])});
    for (std::size_t j = b + 1; j < starts.size(); ++j) ++starts[j];
    ++count;
    if (k == 0) edges[b].first = KeyOfNew(newLine, listShared);
    if (k + 1 == block.size()) edges[b].last = KeyOfNew(newLine, listShared);
  }

  void RemoveBlock(std::size_t b) {
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(b));
    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(b));
    shared.erase(shared.begin() + static_cast<std::ptrdiff_t>(b));
    edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(b));
  }

  // Appends block b + 1 to block b, whose keys then begin where all of their lines agree.
  void Join(std::size_t b) {
    const std::size_t common = std::min({shared[b], shared[b + 1],
                                         CommonFolded(fold, storage.Text(blocks[b].back().ref), storage.Text(blocks[b + 1].front().ref))});
    const bool rekey = shared[b] != common || shared[b + 1] != common;
    blocks[b].insert(blocks[b].end(), blocks[b + 1].begin(), blocks[b + 1].end());
    RemoveBlock(b + 1);
    if (rekey) Rekey(b, common);
    MarkEdges(b);
  }

  // Joins a block that erasing has left small to a small neighbour, so that the number of
  // blocks follows the number of lines.
  void MergeSmall(std::size_t b) {
    if (blocks[b].size() >= kBlockEntries / 8) return;
    try {
      if (b + 1 < blocks.size() && blocks[b].size() + blocks[b + 1].size() <= kBlockEntries / 2) {
        Join(b);
      } else if (b > 0 && blocks[b - 1].size() + blocks[b].size() <= kBlockEntries / 2) {
        Join(b - 1);
      }
    } catch (const std::bad_alloc&) {
      // Unmerged blocks are still in order.
    }
  }

  // NOTE: walks every reference, so an erase that triggers it is O(n); it runs only after the
  // erased bytes outweigh twice the live ones, which makes it cheap per erased byte.
  void Compact() {
    try {
      storage.BeginCompaction();
      for (Block& block : blocks) {
        for (Entry& entry : block) {
          if (!storage.InSparseChunk(entry.ref)) continue;
          const std::optional<LineRef> moved = storage.Move(entry.ref);
          if (!moved) {
            storage.EndCompaction();
            return;
          }
          entry.ref = *moved;
        }
      }
    } catch (const std::bad_alloc&) {
      // Whatever moved is consistent; the rest stays where it was.
    }
    storage.EndCompaction();
  }

  // How a line's start stands to the folded prefix: negative when the line sorts before every
  // line that begins with it, 0 when it begins with it, positive when it sorts after them.
  int ComparePrefix(LineRef ref) const {
    const LineText text = storage.Text(ref);
    const std::size_t n = std::min(prefix.size(), text.length);
    for (std::size_t i = 0; i < n; ++i) {
      const char16_t mine = FoldedAt(text, i);
      if (mine != prefix[i]) return mine < prefix[i] ? -1 : 1;
    }
    return text.length < prefix.size() ? -1 : 0;
  }

  // The index of the first line for which before() is false; before() holds for a leading part
  // of the list and for nothing after it.
  template <typename Before>
  int FirstNotBefore(Before&& before) const {
    if (count == 0) return 0;
    std::size_t low = 0, high = blocks.size();
    while (low < high) {
      const std::size_t mid = (low + high) / 2;
      if (before(blocks[mid].back().ref)) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    if (low == blocks.size()) return count;
    const Block& block = blocks[low];
    const auto at = std::partition_point(block.begin(), block.end(), [&](const Entry& entry) { return before(entry.ref); });
    return starts[low] + static_cast<int>(at - block.begin());
  }
};

SortedLines::SortedLines() : m_impl(std::make_unique<Impl>()) {}

SortedLines::~SortedLines() = default;

int SortedLines::Insert(std::u16string_view line, int hexFrom) {
  Impl& d = *m_impl;
  try {
    const bool narrow = d.NarrowKey(line);
    NewLine newLine{line, narrow ? std::string_view(d.narrowKey) : std::string_view(), {}};
    if (narrow && hexFrom >= 0) newLine.hex = d.HexBytes(static_cast<std::size_t>(hexFrom));
    return d.InsertLine(newLine, static_cast<std::size_t>(std::max(hexFrom, 0)));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int SortedLines::InsertBytes(std::u16string_view text, std::string_view bytes, bool hex) {
  Impl& d = *m_impl;
  try {
    if (!d.NarrowKey(text)) {
      return Insert(BytesRowCharacters(text, bytes, hex), hex ? static_cast<int>(text.size()) : -1);
    }
    NewLine newLine{{}, {}, {}};
    if (hex && !bytes.empty()) {
      const std::size_t at = d.narrowKey.size();
      d.narrowKey.resize(at + 4 * bytes.size() + 1);
      WriteHexRow(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d.narrowKey.data() + at);
      newLine.hex = bytes;
    } else if (!hex) {
      d.narrowKey.append(bytes);
    }
    newLine.narrow = d.narrowKey;
    if (newLine.narrow.empty()) return d.InsertLine(NewLine{}, 0);
    return d.InsertLine(newLine, text.size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int SortedLines::Insert(const char16_t* line) {
  return Insert(line ? std::u16string_view(line, TerminatedLength(line)) : std::u16string_view());
}

bool SortedLines::Erase(int index) {
  Impl& d = *m_impl;
  if (index < 0 || index >= d.count) return false;
  const auto [b, k] = d.Locate(index);
  Block& block = d.blocks[b];
  const LineRef ref = block[k].ref;
  block.erase(block.begin() + static_cast<std::ptrdiff_t>(k));
  for (std::size_t j = b + 1; j < d.starts.size(); ++j) --d.starts[j];
  --d.count;
  d.recentCount = 0;
  d.storage.Release(ref);
  if (block.empty()) {
    if (d.blocks.size() > 1) d.RemoveBlock(b);
  } else {
    if (k == 0 || k == block.size()) d.MarkEdges(b);
    d.MergeSmall(b);
  }
  if (d.storage.WantsCompaction()) d.Compact();
  return true;
}

void SortedLines::Clear() {
  Impl& d = *m_impl;
  d.storage.Clear();
  d.blocks.clear();
  d.starts.clear();
  d.shared.clear();
  d.edges.clear();
  d.listShared = 0;
  d.count = 0;
  d.recentCount = 0;
  d.prefix = std::u16string();
  d.hexBytes = std::string();
}

int SortedLines::Count() const { return m_impl->count; }

int SortedLines::Length(int index) const {
  if (index < 0 || index >= m_impl->count) return -1;
  return static_cast<int>(m_impl->storage.Length(m_impl->RefAt(index)));
}

std::u16string SortedLines::At(int index) const {
  const int length = Length(index);
  if (length <= 0) return {};
  std::u16string line(static_cast<std::size_t>(length), u'\0');
  CopyTo(index, line.data());
  return line;
}

void SortedLines::CopyTo(int index, char16_t* out) const {
  if (index < 0 || index >= m_impl->count) return;
  const LineText text = m_impl->storage.Text(m_impl->RefAt(index));
  if (text.hex) {
    const auto prefix = static_cast<std::size_t>(text.hex - text.bytes);
    SortedLinesStorage::Widen(text.bytes, prefix, out);
    WriteHexRow(text.hex, HexRowByteCount(text.length, prefix), out + prefix);
  } else if (text.wide) {
    std::memcpy(out, text.bytes, text.length * 2);
  } else {
    SortedLinesStorage::Widen(text.bytes, text.length, out);
  }
}

int SortedLines::FindPrefix(int startAfter, std::u16string_view prefix) const {
  const Impl& d = *m_impl;
  if (d.count == 0) return -1;
  try {
    d.FoldPrefix(prefix);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // The lines that begin with the prefix stand together in the sorted order, so two binary
  // searches find them all: a server closing one of twenty thousand connections must not read
  // every entry to find its own.
  const int first = d.FirstNotBefore([&](LineRef ref) { return d.ComparePrefix(ref) < 0; });
  const int end = d.FirstNotBefore([&](LineRef ref) { return d.ComparePrefix(ref) <= 0; });
  if (first == end) return -1;
  const int from = (startAfter >= 0 && startAfter < d.count) ? startAfter + 1 : 0;
  return from < end ? std::max(from, first) : first;
}

std::size_t SortedLines::StorageBytes() const {
  const Impl& d = *m_impl;
  std::size_t bytes = d.storage.Bytes() + d.blocks.capacity() * sizeof(Block) + d.starts.capacity() * sizeof(int) +
                      d.shared.capacity() * sizeof(std::size_t) + d.edges.capacity() * sizeof(Impl::Edges);
  for (const Block& block : d.blocks) bytes += block.capacity() * sizeof(Entry);
  return bytes;
}
