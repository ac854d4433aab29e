#pragma once
// A hex row kept as the bytes it shows. After its prefix, such a row is each byte as two digits
// and a blank, a second blank, then each byte again as itself when printable or '.': four
// characters a byte as text, one as bytes. The line store keeps a row that has exactly this form
// as its prefix and bytes, and gives back the same characters.
#include <cstddef>
#include <string>
#include <string_view>

// How many bytes a row of `length` characters whose hex part begins at `from` would show; 0 when
// no count fits.
std::size_t HexRowByteCount(std::size_t length, std::size_t from);
// Reads the bytes of the 4n + 1 characters after the prefix into out; false when they are not
// exactly what those bytes show.
bool ReadHexRow(const unsigned char* chars, std::size_t n, unsigned char* out);
// The character at j (of 4n + 1) after the prefix of the row that shows these n bytes.
char16_t HexRowUnit(const unsigned char* bytes, std::size_t n, std::size_t j);
// All 4n + 1 of them.
void WriteHexRow(const unsigned char* bytes, std::size_t n, char16_t* out);
void WriteHexRow(const unsigned char* bytes, std::size_t n, char* out);
// The row that shows the bytes, appended to line.
void AppendHexRow(std::u16string& line, std::string_view bytes);

// A row that is text, then bytes: each byte as itself (they are ASCII), or the hex row that shows
// them (nothing for no bytes). Its characters, and how many there are.
std::u16string BytesRowCharacters(std::u16string_view text, std::string_view bytes, bool hex);
std::size_t BytesRowLength(std::size_t textLength, std::size_t byteCount, bool hex);
