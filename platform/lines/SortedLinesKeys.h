#pragma once
// Short keys that settle most comparisons of a sorted search without reading the lines: the lines
// of one index block all agree on their first characters (the block's shared part: a time stamp,
// a client's name), so each entry keeps the few folded characters after that part. Comparing two
// keys as integers compares those characters.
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
int CompareKeys(LineKey a, LineKey b, std::size_t from, std::size_t& agreed);

// How many leading characters two stored lines agree on, folded.
std::size_t CommonFolded(const CaseFold& fold, const LineText& a, const LineText& b);
