#include "platform/lines/SortedLinesKeys.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t kKeyCharacters = 7;

template <typename FoldedAt>
LineKey Pack(std::size_t length, std::size_t from, FoldedAt folded) {
  LineKey key = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < length && n < kKeyCharacters; ++i, ++n) {
    const char16_t c = folded(i);
    if (c > 0xFF) break;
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

int CompareKeys(LineKey a, LineKey b, std::size_t from, std::size_t& agreed) {
  const unsigned n = static_cast<unsigned>(std::min(a & 0xFF, b & 0xFF));
  const LineKey mask = n == 0 ? 0 : ~LineKey{0} << (64 - 8 * n);
  const LineKey differ = (a ^ b) & mask;
  if (differ == 0) {
    agreed = from + n;
    return 0;
  }
  agreed = from + static_cast<std::size_t>(std::countl_zero(differ)) / 8;
  return (a & mask) < (b & mask) ? -1 : 1;
}

std::size_t CommonFolded(const CaseFold& fold, const LineText& a, const LineText& b) {
  const std::size_t n = std::min(a.length, b.length);
  std::size_t i = 0;
  while (i < n && FoldedAt(fold, a, i) == FoldedAt(fold, b, i)) ++i;
  return i;
}
