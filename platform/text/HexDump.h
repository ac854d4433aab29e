#pragma once
// Bytes laid out as `hexdump -C` lays them out: per 16 bytes the offset in eight hex digits, the
// bytes as lower-case pairs in two groups of eight, and the printable ones between bars; a run of
// lines like the one before is a single "*"; the last line is the length. And the way back from
// a hex row of Receive Message to its bytes. Text only.
#include <optional>
#include <string>
#include <string_view>

// One line per line feed, the last one ended too, exactly as hexdump -C prints the bytes.
std::string HexDumpLines(std::string_view bytes);

// The bytes of a hex row, read from its pairs ("48 65  He"): the pairs, two blanks, then one
// character for each byte. None when the text is no such row.
std::optional<std::string> HexRowBytes(std::u16string_view pairs);
