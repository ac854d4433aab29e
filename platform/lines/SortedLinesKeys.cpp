/*
 * Packs a line's folded characters from a given position into one integer whose order follows the
 * text. The KeyOf overloads differ only in how they read a character and share Pack, while
 * CommonFolded walks two stored lines through the same folding.
 */
#include "platform/lines/SortedLinesKeys.h"

#include <algorithm>

namespace {

constexpr std::size_t kKeyCharacters = 7;

template <typename FoldedAt>
LineKey Pack(std::size_t length, std::size_t from, FoldedAt folded) {
  LineKey key = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < length && n < kKeyCharacters; ++i, ++n) {
    const char16_t c = folded(i);
    if (c > 0xFF) break;
    // The first character lands in bits 56 to 63 and the seventh in bits 8 to 15, so "ab" gives
    // 0x6162000000000002.
    key |= LineKey{c} << (56 - 8 * n);
  }
  return key | n;
}

char16_t FoldedAt(const CaseFold& fold, const LineText& line, std::size_t i) {
  if (!line.hex && !line.wide) return fold.byte[line.bytes[i]];
  return fold.unit[UnitAt(line, i)];
}

}  // namespace

LineKey KeyOf(const CaseFold& fold, std::u16string_view line, std::size_t from) {
  return Pack(line.size(), from, [&](std::size_t i) { return fold.unit[line[i]]; });
}

LineKey KeyOf(const CaseFold& fold, std::string_view line, std::size_t from) {
  return Pack(line.size(), from, [&](std::size_t i) -> char16_t { return fold.byte[static_cast<unsigned char>(line[i])]; });
}

LineKey KeyOf(const CaseFold& fold, const LineText& line, std::size_t from) {
  return Pack(line.length, from, [&](std::size_t i) { return FoldedAt(fold, line, i); });
}

std::size_t CommonFolded(const CaseFold& fold, const LineText& a, const LineText& b) {
  const std::size_t n = std::min(a.length, b.length);
  std::size_t i = 0;
  while (i < n && FoldedAt(fold, a, i) == FoldedAt(fold, b, i)) ++i;
  return i;
}
