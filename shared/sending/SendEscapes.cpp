// The send field's escapes.
#include "shared/sending/SendEscapes.h"

#include <optional>
#include <utility>

#include "shared/sending/TypedCharacters.h"

namespace {

std::optional<char> SimpleEscape(char16_t c) {
  switch (c) {
    case u'n': return '\n';
    case u'r': return '\r';
    case u't': return '\t';
    case u'0': return '\0';
    case u'\\': return '\\';
    default: return std::nullopt;
  }
}

EscapedText Refused(int position, std::u16string_view escape) {
  EscapedText refused;
  refused.badPosition = position;
  refused.badEscape = escape;
  return refused;
}

}  // namespace

EscapedText ParseEscapes(std::u16string_view text) {
  EscapedText parsed;
  EscapedPiece piece;
  int position = 0;  // characters before i
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t units = CharacterUnits(text, i);
    ++position;
    if (text[i] != u'\\') {
      // A typed character after escaped bytes starts the next piece.
      if (!piece.bytes.empty()) parsed.pieces.push_back(std::exchange(piece, {}));
      piece.text.append(text.substr(i, units));
      i += units;
      continue;
    }
    if (i + 1 == text.size()) return Refused(position, u"\\");
    const char16_t next = text[i + 1];
    if (const std::optional<char> byte = SimpleEscape(next)) {
      piece.bytes += *byte;
      i += 2;
      ++position;
      continue;
    }
    if (next == u'x') {
      const std::optional<int> high = i + 2 < text.size() ? HexDigit(text[i + 2]) : std::nullopt;
      const std::optional<int> low = i + 3 < text.size() ? HexDigit(text[i + 3]) : std::nullopt;
      if (!high || !low) return Refused(position, u"\\x");
      piece.bytes += static_cast<char>(*high * 16 + *low);
      i += 4;
      position += 3;
      continue;
    }
    return Refused(position, std::u16string(u"\\").append(text.substr(i + 1, CharacterUnits(text, i + 1))));
  }
  if (!piece.text.empty() || !piece.bytes.empty()) parsed.pieces.push_back(std::move(piece));
  return parsed;
}
