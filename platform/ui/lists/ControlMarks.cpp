#include "platform/ui/lists/ControlMarks.h"

#include <array>

namespace ui {
namespace {

// The names of the C0 controls (U+0000 to U+001F), as editors and the Unicode charts abbreviate them.
constexpr std::array<std::u16string_view, 32> kC0Names = {
    u"NUL", u"SOH", u"STX", u"ETX", u"EOT", u"ENQ", u"ACK", u"BEL", u"BS",  u"HT",  u"LF",
    u"VT",  u"FF",  u"CR",  u"SO",  u"SI",  u"DLE", u"DC1", u"DC2", u"DC3", u"DC4", u"NAK",
    u"SYN", u"ETB", u"CAN", u"EM",  u"SUB", u"ESC", u"FS",  u"GS",  u"RS",  u"US"};

// The C1 controls (U+0080 to U+009F) arrive too, from a UTF-8 peer; the toolkit breaks lines at
// NEL and draws the others as missing glyphs.
constexpr std::array<std::u16string_view, 32> kC1Names = {
    u"PAD", u"HOP", u"BPH", u"NBH", u"IND", u"NEL", u"SSA", u"ESA", u"HTS", u"HTJ", u"VTS",
    u"PLD", u"PLU", u"RI",  u"SS2", u"SS3", u"DCS", u"PU1", u"PU2", u"STS", u"CCH", u"MW",
    u"SPA", u"EPA", u"SOS", u"SGC", u"SCI", u"CSI", u"ST",  u"OSC", u"PM",  u"APC"};

}  // namespace

std::u16string_view ControlMarkName(char16_t c) {
  if (c < 0x20) return kC0Names[c];
  if (c == 0x7F) return u"DEL";
  if (c >= 0x80 && c < 0xA0) return kC1Names[c - 0x80];
  if (c == 0x2028) return u"LS";
  if (c == 0x2029) return u"PS";
  return {};
}

void ForEachDrawnPiece(std::u16string_view line, const std::function<bool(std::u16string_view, bool)>& show) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::u16string_view name = ControlMarkName(line[i]);
    if (name.empty()) continue;
    if (i > runStart && !show(line.substr(runStart, i - runStart), false)) return;
    if (!show(name, true)) return;
    runStart = i + 1;
  }
  if (runStart < line.size()) show(line.substr(runStart), false);
}

}  // namespace ui
