#pragma once
// What the fuzz targets share: the charsets, decoders and encoders of their own to compare the
// routines with, and a failure report that libFuzzer records as a crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/WinTypes.h"

namespace fuzz {

// The charsets the programs support; an input's first byte picks one.
UINT PickCodePage(std::uint8_t selector);
const char* CodePageName(UINT codePage);

// Bytes to text a character at a time; every byte that does not belong to a valid character
// becomes one U+FFFD. UTF-8, ASCII and CP1252 are decoded here; GBK and CP932 one character per
// iconv call, so the routines' own splitting into ASCII runs and stretches is what is compared.
std::u16string Decode(UINT codePage, const unsigned char* bytes, std::size_t length);

// The character that starts at the unit: a high surrogate followed by a low one is one
// character, every other unit (a lone surrogate too) is one on its own.
std::u16string_view CharacterAt(std::u16string_view text, std::size_t at);
// One character in the charset; nothing when the charset does not have it.
std::optional<std::string> EncodeCharacter(UINT codePage, std::u16string_view character);
// Whether the charset has the character and its bytes decode to that same character again.
bool Reversible(UINT codePage, std::u16string_view character);
// The text in the charset, '?' for each character it does not have.
std::string Encode(UINT codePage, std::u16string_view text);

// Prints the failure with the input's details and aborts, which libFuzzer reports as a crash and
// saves the input for.
[[noreturn]] void Fail(const std::string& what);
// Where two results part, with the units or bytes around that place.
std::string Difference(std::u16string_view expected, std::u16string_view got);
std::string Difference(std::string_view expected, std::string_view got);
std::string Hex(const void* data, std::size_t length, std::size_t limit = 96);
std::string Hex(std::u16string_view text, std::size_t limit = 48);

}  // namespace fuzz
