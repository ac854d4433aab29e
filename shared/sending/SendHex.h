#pragma once
// A send field read as hex: pairs of hex digits in either case, with blanks (spaces and tabs)
// allowed before, between and after the bytes. Each run of digits between blanks has an even
// length. Text only, no window.
#include <string>
#include <string_view>

struct HexText {
  std::string bytes;  // empty when the text is refused
  // A refusal: the position of the character to blame, counted in characters (code points) from
  // 1, and the character. It is the first that is neither a hex digit nor a blank; where there is
  // none, the last digit of the first run of odd length. 0 and empty when the text is good.
  int badPosition = 0;
  std::u16string badCharacter;
};

HexText ParseHex(std::u16string_view text);
