// Line endings by name and by bytes.
#include "platform/text/SendSettings.h"

namespace {

struct EndingRow {
  LineEnding ending;
  std::string_view name;
  std::string_view bytes;
};

// Name and byte lookups share these rows; an ending without a row would be treated as none.
constexpr EndingRow kEndings[] = {
    {LineEnding::None, "none", ""},
    {LineEnding::Lf, "lf", "\n"},
    {LineEnding::CrLf, "crlf", "\r\n"},
    {LineEnding::Cr, "cr", "\r"},
};

const EndingRow& RowOf(LineEnding ending) {
  for (const EndingRow& row : kEndings) {
    if (row.ending == ending) return row;
  }
  // The fallback relies on the none row staying first.
  return kEndings[0];
}

}  // namespace

std::string_view LineEndingBytes(LineEnding ending) { return RowOf(ending).bytes; }

std::string_view LineEndingName(LineEnding ending) { return RowOf(ending).name; }

// The match is exact and case-sensitive, so "CRLF" is refused and ending keeps its value.
bool ParseLineEnding(std::string_view name, LineEnding& ending) {
  for (const EndingRow& row : kEndings) {
    if (row.name == name) {
      ending = row.ending;
      return true;
    }
  }
  return false;
}
