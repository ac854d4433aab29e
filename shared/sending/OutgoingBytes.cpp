// The bytes of one Send, in the order: hex or escapes, conversion of the typed parts, line ending.
#include "shared/sending/OutgoingBytes.h"

#include "shared/sending/OutgoingText.h"
#include "shared/sending/SendEscapes.h"
#include "shared/sending/SendHex.h"

namespace {

OutgoingBytes Refused(CString message) {
  OutgoingBytes refused;
  refused.refusal = std::move(message);
  return refused;
}

}  // namespace

OutgoingBytes MakeOutgoingBytes(const CString& text, const SendSettings& settings, UINT codePage) {
  OutgoingBytes outgoing;
  if (settings.hex) {
    HexText hex = ParseHex(text.view());
    if (hex.badPosition > 0) {
      CString message;
      message.Format(u"Bad hex at character %d: %s", hex.badPosition, CString(hex.badCharacter));
      return Refused(std::move(message));
    }
    outgoing.bytes = std::move(hex.bytes);
  } else if (settings.escapes) {
    const EscapedText escaped = ParseEscapes(text.view());
    if (escaped.badPosition > 0) {
      CString message;
      message.Format(u"Bad escape at character %d: %s", escaped.badPosition, CString(escaped.badEscape));
      return Refused(std::move(message));
    }
    for (const EscapedPiece& piece : escaped.pieces) {
      outgoing.bytes += ConvertOutgoingText(CString(piece.text), codePage);
      outgoing.bytes += piece.bytes;
    }
  } else {
    outgoing.bytes = ConvertOutgoingText(text, codePage);
  }
  outgoing.bytes += LineEndingBytes(settings.lineEnding);
  if (static_cast<int>(outgoing.bytes.size()) > kMaxSendBytes) return Refused(u"Send data is over send buffer!");
  return outgoing;
}
