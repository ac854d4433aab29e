// A read's bytes as a hex row.
#include "shared/ReceivedHex.h"

#include <climits>

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

char16_t Shown(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E ? byte : u'.'; }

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
  for (int i = 0; i < count; ++i) {
    *out++ = kDigits[bytes[i] >> 4];
    *out++ = kDigits[bytes[i] & 0x0F];
    *out++ = u' ';
    text[i] = Shown(bytes[i]);
  }
  *out = u' ';
  line.ReleaseBuffer(start + length);
}
