#pragma once
// What the send field's parsers (escapes, hex) ask of a typed character.
#include <cstddef>
#include <optional>
#include <string_view>

// The value of a hex digit in either case, or nothing for any other character.
inline std::optional<int> HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return std::nullopt;
}

// The code units of the character that starts at i: two for a surrogate pair, else one. Places
// in the field are counted in characters, so that a pair counts once.
inline std::size_t CharacterUnits(std::u16string_view text, std::size_t i) {
  const auto lead = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto trail = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  return lead(text[i]) && i + 1 < text.size() && trail(text[i + 1]) ? 2 : 1;
}
