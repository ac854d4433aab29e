// A read's bytes as a hex row.
#include "shared/receiving/ReceivedHex.h"

#include <climits>
#include <cstring>

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

// Each byte's "XX " as three units, with a fourth to spare so that a byte is written in one
// eight-byte store: a flood in hex is four characters a byte received.
struct HexTriples {
  char16_t units[256][4];
  constexpr HexTriples() : units() {
    for (int b = 0; b < 256; ++b) {
      units[b][0] = kDigits[b >> 4];
      units[b][1] = kDigits[b & 0x0F];
      units[b][2] = u' ';
    }
  }
};
constexpr HexTriples kTriples;

}  // namespace

void AppendReceivedHex(CString& line, const char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  // Three characters a byte, less the last blank, two blanks, then one character a byte.
  const int start = line.GetLength();
  if (size > static_cast<std::size_t>((INT_MAX - start - 1) / 4)) return;
  const int count = static_cast<int>(size);
  const int length = 4 * count + 1;
  char16_t* out = line.GetBuffer(start + length) + start;
  char16_t* text = out + 3 * count + 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
  // The spare fourth unit of each store lands where the next byte's digits go, and the last one's
  // on the blank before the text, written after: nothing beyond the row is touched.
  for (int i = 0; i < count; ++i) std::memcpy(out + 3 * i, kTriples.units[bytes[i]], sizeof kTriples.units[0]);
  out[3 * count] = u' ';
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    text[i] = byte >= 0x20 && byte <= 0x7E ? byte : u'.';
  }
  line.ReleaseBuffer(start + length);
}
