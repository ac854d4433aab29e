#pragma once
// UTF-16 units narrowed to one byte each while they fit. A flood passes every received character
// through here (into the line store, and into the --log file), so it takes 16 at a time where the
// processor can (SSE2 is part of every x86-64).
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Narrows the units into out while none has a bit of overBits set (0xFF00: Latin-1; 0xFF80:
// ASCII); false (out partly written) at the first that has.
inline bool NarrowUnits(const char16_t* in, std::size_t n, unsigned char* out, char16_t overBits) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i over = _mm_set1_epi16(static_cast<short>(overBits));
  for (; i + 16 <= n; i += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
    const __m128i set = _mm_and_si128(_mm_or_si128(low, high), over);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(set, _mm_setzero_si128())) != 0xFFFF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < n; ++i) {
    if (in[i] & overBits) return false;
    out[i] = static_cast<unsigned char>(in[i]);
  }
  return true;
}
