#pragma once
// Simple case folding of UTF-16 code units for the sorted list's order: each unit maps to its
// lower case, one unit to one unit, the same whatever the user's locale.
#include <cstddef>

struct CaseFold {
  char16_t unit[0x10000];
  // The same mapping for one-byte lines: a character up to U+00FF folds to one up to U+00FF.
  unsigned char byte[0x100];
};

const CaseFold& TheCaseFold();

// out[i] = fold of in[i], for n units.
void FoldUnits(const CaseFold& fold, const char16_t* in, std::size_t n, char16_t* out);
