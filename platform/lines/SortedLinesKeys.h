#pragma once
// Short keys that settle most comparisons of a sorted search without reading the lines: the lines
// of one index block all agree on their first characters (the block's shared part: a time stamp,
// a client's name), so each entry keeps the few folded characters after that part. Comparing two
// keys as integers compares those characters.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/lines/SortedLinesFold.h"
#include "platform/lines/SortedLinesStorage.h"

// The highest seven bytes hold the characters, the first highest; the lowest byte holds how many:
// fewer where the line ends or a character folds to more than a byte.
using LineKey = std::uint64_t;

LineKey KeyOf(const CaseFold& fold, std::u16string_view line, std::size_t from);
LineKey KeyOf(const CaseFold& fold, std::string_view line, std::size_t from);
LineKey KeyOf(const CaseFold& fold, const LineText& line, std::size_t from);

// The order of two lines that agree on their first `from` characters, from their keys at `from`:
// negative or positive when the keys settle it, else 0. `agreed` gets how many characters the
// lines are then known to agree on.
inline int CompareKeys(LineKey a, LineKey b, std::size_t from, std::size_t& agreed) {
  const auto n = static_cast<unsigned>(std::min(a & 0xFF, b & 0xFF));
  const LineKey mask = n == 0 ? 0 : ~LineKey{0} << (64 - 8 * n);
  const LineKey differ = (a ^ b) & mask;
  if (differ == 0) {
    agreed = from + n;
    return 0;
  }
  agreed = from + static_cast<std::size_t>(std::countl_zero(differ)) / 8;
  return (a & mask) < (b & mask) ? -1 : 1;
}

// How many leading characters two stored lines agree on, folded.
std::size_t CommonFolded(const CaseFold& fold, const LineText& a, const LineText& b);
