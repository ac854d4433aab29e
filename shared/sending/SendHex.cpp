// The send field's hex.
#include "shared/sending/SendHex.h"

#include <optional>

#include "shared/sending/TypedCharacters.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

HexText Refused(int position, std::u16string_view character) {
  HexText refused;
  refused.badPosition = position;
  refused.badCharacter = character;
  return refused;
}

}  // namespace

HexText ParseHex(std::u16string_view text) {
  HexText parsed;
  // A character that does not belong is named before any run of odd length, wherever it stands,
  // so the odd run is only remembered on the way.
  int oddPosition = 0;
  char16_t oddDigit = 0;
  int position = 0;  // characters up to and including i
  int run = 0;       // digits in the current run
  int high = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    ++position;
    if (const std::optional<int> digit = HexDigit(c)) {
      if (++run % 2 == 1) {
        high = *digit;
      } else {
        parsed.bytes += static_cast<char>(high * 16 + *digit);
      }
      continue;
    }
    if (!IsBlank(c)) {
      const std::size_t units = CharacterUnits(text, i);
      return Refused(position, text.substr(i, units));
    }
    if (run % 2 == 1 && oddPosition == 0) {
      oddPosition = position - 1;
      oddDigit = text[i - 1];
    }
    run = 0;
  }
  if (run % 2 == 1 && oddPosition == 0) {
    oddPosition = position;
    oddDigit = text.back();
  }
  if (oddPosition > 0) return Refused(oddPosition, std::u16string_view(&oddDigit, 1));
  return parsed;
}
