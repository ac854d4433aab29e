// A read as text or as a hex row.
#include "shared/receiving/ReceivedRow.h"

#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/CodePage.h"
#include "platform/ui/lists/ReceivedList.h"
#include "shared/receiving/ReceivedText.h"

namespace {

// The read's text, which ends at its first zero byte as the conversion has it, when every byte of
// it is ASCII; none otherwise. One pass, many bytes a step: a flood brings a megabyte a
// millisecond of it.
std::optional<std::string_view> AsciiText(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // A byte that is zero or above 0x7F has its top bit set here, its own or the comparison's.
  auto marked = [&](std::size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return _mm_or_si128(block, _mm_cmpeq_epi8(block, zero));
  };
  // Sixty-four bytes a step while nothing stands out; the step below finds what did.
  for (; i + 64 <= bytes.size(); i += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(marked(i), marked(i + 16)), _mm_or_si128(marked(i + 32), marked(i + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if ((zeros | high) == 0) continue;
    // Whichever comes first decides: a zero ends the text, a byte above 0x7F makes it not ASCII.
    const unsigned firstZero = zeros == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(zeros));
    const unsigned firstHigh = high == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(high));
    if (firstHigh < firstZero) return std::nullopt;
    return bytes.substr(0, i + firstZero);
  }
#endif
  for (; i < bytes.size(); ++i) {
    if (data[i] == 0) return bytes.substr(0, i);
    if (data[i] & 0x80) return std::nullopt;
  }
  return bytes;
}

}  // namespace

ReceivedRowForm CurrentReceivedRowForm() {
  return ReceivedRowForm{CurrentReceiveSettings().showAsHex, KeepsAsciiAsItIs(CP_THREAD_ACP)};
}

void AddReceivedBytes(CString& line, std::string_view bytes, const ReceivedRowForm& form, ReceivedRowMarks& marks) {
  if (form.hex) {
    marks.hexFrom = line.GetLength();
    marks.bytes = bytes;
    return;
  }
  const std::optional<std::string_view> text = AsciiText(bytes);
  if (text && !text->empty() && form.asciiAsItIs) {
    marks.bytes = *text;
    return;
  }
  AppendReceivedText(line, bytes.data(), bytes.size());
}
