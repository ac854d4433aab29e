#pragma once
// The escapes of a send field: \n \r \t \0 \\ and \xHH stand for bytes that cannot be typed.
// Text only, no window.
#include <string>
#include <string_view>
#include <vector>

// Typed text, then the bytes its escapes stand for: the text is converted to the charset, the
// bytes go as they are.
struct EscapedPiece {
  std::u16string text;
  std::string bytes;
};

struct EscapedText {
  std::vector<EscapedPiece> pieces;  // in order; empty when the text is refused
  // A refused escape: the position of its backslash, counted in characters (code points) from 1,
  // and the escape as shown ("\q", a lone "\" at the end, "\x" without two hex digits). 0 and
  // empty when every escape is good.
  int badPosition = 0;
  std::u16string badEscape;
};

EscapedText ParseEscapes(std::u16string_view text);
