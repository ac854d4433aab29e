/*
 * Lays bytes out as hex dump text, and separately reads one row of hex pairs back into bytes. The
 * two directions share no state, and the reader takes a different layout from the dump's: no
 * offset in front and no bars around the text.
 */
#include "platform/text/HexDump.h"

#include <cstdio>

namespace {

constexpr std::size_t kLineBytes = 16;

std::string Offset(std::size_t offset) {
  // Eight digits are a minimum: a larger offset widens the column, and 24 chars still hold 16
  // digits and the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%08zx", offset);
  return text;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

std::string HexDumpLines(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string dump;
  bool squeezing = false;
  for (std::size_t at = 0; at < bytes.size(); at += kLineBytes) {
    const std::string_view line = bytes.substr(at, kLineBytes);
    // A full line equal to the one before it is left out, one "*" for the whole run.
    if (at > 0 && line.size() == kLineBytes && line == bytes.substr(at - kLineBytes, kLineBytes)) {
      // Three equal full lines give one row, one "*" and the closing offset 00000030.
      if (!squeezing) dump += "*\n";
      squeezing = true;
      continue;
    }
    squeezing = false;
    dump += Offset(at);
    dump += ' ';
    for (std::size_t i = 0; i < kLineBytes; ++i) {
      if (i % 8 == 0) dump += ' ';
      if (i < line.size()) {
        // Unsigned first, since a negative char would shift to a negative index.
        const auto byte = static_cast<unsigned char>(line[i]);
        dump += kDigits[byte >> 4];
        dump += kDigits[byte & 0x0F];
        dump += ' ';
      } else {
        // Blanks as wide as a pair keep the bars aligned on a short last line.
        dump += "   ";
      }
    }
    dump += " |";
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      dump += byte >= 0x20 && byte <= 0x7E ? c : '.';
    }
    dump += "|\n";
  }
  if (!bytes.empty()) dump += Offset(bytes.size()) + '\n';
  return dump;
}

std::optional<std::string> HexRowBytes(std::u16string_view pairs) {
  // A read or message of no bytes is a hex row of nothing.
  if (pairs.empty()) return std::string();
  std::string bytes;
  std::size_t at = 0;
  while (at + 1 < pairs.size()) {
    const int high = HexValue(pairs[at]);
    const int low = HexValue(pairs[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    at += 2;
    // One blank before the next pair, two before the text.
    if (at < pairs.size() && pairs[at] == u' ' && at + 1 < pairs.size() && pairs[at + 1] == u' ') {
      at += 2;
      // The text is only counted, not compared: "48 65  He" leaves 9 - 7 = 2 units for two bytes.
      return pairs.size() - at == bytes.size() ? std::optional<std::string>(bytes) : std::nullopt;
    }
    if (at >= pairs.size() || pairs[at] != u' ') return std::nullopt;
    ++at;
  }
  // Reached when the text stops before the two blanks, as in "48 " or "48 6".
  return std::nullopt;
}
