#pragma once
// How a list row shows a line: runs of its own text, and a short name in place of each control
// character (CR, LF, HT...). The toolkit would draw those as line breaks, gaps or missing-glyph
// boxes, and none of the installed fonts has the Control Pictures, so the row draws each name in
// a small box of its own. Only the drawing changes; the line keeps its characters.
#include <functional>
#include <string_view>

namespace ui {

// The short name drawn for a control character; empty for any other character.
std::u16string_view ControlMarkName(char16_t c);

// Calls show(piece, isMark) for each piece of the line in order: a run of ordinary text, or the
// name of one control character. Stops early when show returns false.
void ForEachDrawnPiece(std::u16string_view line, const std::function<bool(std::u16string_view, bool)>& show);

}  // namespace ui
