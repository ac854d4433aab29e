#include "platform/lines/SortedLinesFold.h"

#include <locale.h>
#include <wctype.h>

namespace {

// Lower case rather than upper, so that the punctuation between 'Z' and 'a' ('[', '_', ...)
// sorts before the letters, as people expect of a list.
void Build(CaseFold& fold) {
  for (unsigned c = 0; c < 0x10000; ++c) fold.unit[c] = static_cast<char16_t>(c);
  // The C library knows Unicode's case mappings in C.UTF-8, which is always installed; it is
  // asked by name so that the order does not depend on the user's locale.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8) {
    for (unsigned c = 0; c < 0x10000; ++c) {
      if (c >= 0xD800 && c < 0xE000) continue;
      const wint_t lower = towlower_l(static_cast<wint_t>(c), utf8);
      if (lower < 0x10000) fold.unit[c] = static_cast<char16_t>(lower);
    }
    freelocale(utf8);
  } else {
    for (unsigned c = 'A'; c <= 'Z'; ++c) fold.unit[c] = static_cast<char16_t>(c + 0x20);
    for (unsigned c = 0xC0; c <= 0xDE; ++c) {
      if (c != 0xD7) fold.unit[c] = static_cast<char16_t>(c + 0x20);
    }
  }
  // One-byte lines are compared through the byte table, so Latin-1 must fold within itself.
  for (unsigned c = 0; c < 0x100; ++c) {
    if (fold.unit[c] > 0xFF) fold.unit[c] = static_cast<char16_t>(c);
    fold.byte[c] = static_cast<unsigned char>(fold.unit[c]);
  }
}

}  // namespace

const CaseFold& TheCaseFold() {
  static CaseFold fold;
  [[maybe_unused]] static const bool built = (Build(fold), true);
  return fold;
}

void FoldUnits(const CaseFold& fold, const char16_t* in, std::size_t n, char16_t* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = fold.unit[in[i]];
}
