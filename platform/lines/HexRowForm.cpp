#include "platform/lines/HexRowForm.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

constexpr char16_t Shown(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E ? byte : u'.'; }

// The byte each pair of characters stands for, or kNotHex for a pair that is not two upper-case
// hex digits: one look-up a byte, with nothing for the data to decide, since a flood in hex
// passes every byte through here.
constexpr std::uint16_t kNotHex = 0x100;

const std::uint16_t* PairValues() {
  static const auto* values = [] {
    auto* table = new std::uint16_t[0x10000];
    auto digit = [](unsigned c) -> unsigned { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 16; };
    for (unsigned pair = 0; pair < 0x10000; ++pair) {
      // The first character is the pair's low byte.
      const unsigned high = digit(pair & 0xFF), low = digit(pair >> 8);
      table[pair] = static_cast<std::uint16_t>(high < 16 && low < 16 ? high << 4 | low : kNotHex);
    }
    return table;
  }();
  return values;
}

// Each byte's two digits and blank as they stand in memory, the first the lowest.
const std::uint32_t* Triples() {
  static const auto* triples = [] {
    auto* table = new std::uint32_t[256];
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned char three[4] = {static_cast<unsigned char>(kDigits[b >> 4]), static_cast<unsigned char>(kDigits[b & 15]), ' ', 0};
      std::memcpy(&table[b], three, sizeof table[b]);
    }
    return table;
  }();
  return triples;
}

}  // namespace

std::size_t HexRowByteCount(std::size_t length, std::size_t from) {
  if (length < from + 5 || (length - from - 1) % 4 != 0) return 0;
  return (length - from - 1) / 4;
}

bool ReadHexRow(const unsigned char* chars, std::size_t n, unsigned char* out) {
  // Most bytes stand for themselves in the text column; only a '.' must be read from its digits.
  // Then the digits and blanks those bytes show are checked, three characters at a time.
  const std::uint16_t* values = PairValues();
  const std::uint32_t* triples = Triples();
  const unsigned char* shown = chars + 3 * n + 1;
  unsigned wrong = chars[3 * n] ^ ' ';
  for (std::size_t k = 0; k < n; ++k) {
    unsigned byte = shown[k];
    if (byte == '.') {
      byte = values[chars[3 * k] | chars[3 * k + 1] << 8];
      wrong |= (byte & kNotHex) | (Shown(static_cast<unsigned char>(byte)) ^ '.');
    } else {
      wrong |= byte < 0x20 || byte > 0x7E;
    }
    byte &= 0xFF;
    out[k] = static_cast<unsigned char>(byte);
    // The fourth character read is the next byte's first digit, or for the last byte the second
    // blank: it is always there.
    std::uint32_t three;
    std::memcpy(&three, chars + 3 * k, sizeof three);
    wrong |= (three ^ triples[byte]) & 0x00FFFFFF;
  }
  return wrong == 0;
}

char16_t HexRowUnit(const unsigned char* bytes, std::size_t n, std::size_t j) {
  if (j >= 3 * n) return j == 3 * n ? u' ' : Shown(bytes[j - 3 * n - 1]);
  switch (j % 3) {
    case 0:
      return static_cast<char16_t>(kDigits[bytes[j / 3] >> 4]);
    case 1:
      return static_cast<char16_t>(kDigits[bytes[j / 3] & 0x0F]);
    default:
      return u' ';
  }
}

void WriteHexRow(const unsigned char* bytes, std::size_t n, char16_t* out) {
  for (std::size_t k = 0; k < n; ++k) {
    out[3 * k] = static_cast<char16_t>(kDigits[bytes[k] >> 4]);
    out[3 * k + 1] = static_cast<char16_t>(kDigits[bytes[k] & 0x0F]);
    out[3 * k + 2] = u' ';
  }
  out[3 * n] = u' ';
  for (std::size_t k = 0; k < n; ++k) out[3 * n + 1 + k] = Shown(bytes[k]);
}

void WriteHexRow(const unsigned char* bytes, std::size_t n, char* out) {
  // Four bytes a byte from the table, each store's fourth overwritten by the next: the last one's
  // lands on the second blank, written after.
  const std::uint32_t* triples = Triples();
  for (std::size_t k = 0; k < n; ++k) std::memcpy(out + 3 * k, &triples[bytes[k]], sizeof triples[0]);
  out[3 * n] = ' ';
  for (std::size_t k = 0; k < n; ++k) out[3 * n + 1 + k] = static_cast<char>(Shown(bytes[k]));
}

void AppendHexRow(std::u16string& line, std::string_view bytes) {
  if (bytes.empty()) return;
  const std::size_t at = line.size();
  line.resize(at + 4 * bytes.size() + 1);
  WriteHexRow(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), line.data() + at);
}

std::u16string BytesRowCharacters(std::u16string_view text, std::string_view bytes, bool hex) {
  std::u16string line;
  line.reserve(BytesRowLength(text.size(), bytes.size(), hex));
  line.assign(text);
  if (hex) {
    AppendHexRow(line, bytes);
  } else {
    for (const char byte : bytes) line += static_cast<char16_t>(static_cast<unsigned char>(byte));
  }
  return line;
}

std::size_t BytesRowLength(std::size_t textLength, std::size_t byteCount, bool hex) {
  if (!hex) return textLength + byteCount;
  return textLength + (byteCount == 0 ? 0 : 4 * byteCount + 1);
}
