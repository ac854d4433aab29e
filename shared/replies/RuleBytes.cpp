// A rule's bytes through the send field's own hex and escape parsers, so both refuse alike.
#include "shared/replies/RuleBytes.h"

#include "shared/sending/OutgoingText.h"
#include "shared/sending/SendEscapes.h"
#include "shared/sending/SendHex.h"
#include "shared/sending/TypedCharacters.h"

RuleBytes ParseRuleBytes(std::u16string_view text, bool hex, int characterOffset, UINT codePage) {
  RuleBytes parsed;
  if (hex) {
    HexText read = ParseHex(text);
    if (read.badPosition > 0) {
      parsed.refusal.Format(u"Bad hex at character %d: %s", read.badPosition + characterOffset,
                            CString(read.badCharacter));
      return parsed;
    }
    parsed.bytes = std::move(read.bytes);
    return parsed;
  }
  const EscapedText read = ParseEscapes(text);
  if (read.badPosition > 0) {
    parsed.refusal.Format(u"Bad escape at character %d: %s", read.badPosition + characterOffset,
                          CString(read.badEscape));
    return parsed;
  }
  for (const EscapedPiece& piece : read.pieces) {
    parsed.bytes += ConvertOutgoingText(CString(piece.text), codePage);
    parsed.bytes += piece.bytes;
  }
  return parsed;
}

int CharacterCount(std::u16string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharacterUnits(text, i)) ++count;
  return count;
}
