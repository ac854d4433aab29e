#pragma once
// The layer's own messages, control styles and flags: what the programs ask of our controls that
// Windows has no word for. Each takes a value Windows never gives one of its own, so a message or
// style read by the Windows meaning of its number can never be taken for one of these.
#include <cstddef>
#include <cstdint>

#include "platform/text/WinTypes.h"

// -- Messages: the top of the private range, WM_APP + 0x3F00 to 0xBFFF, is kept for the layer;
// a program numbers its own from WM_APP up, below it.
constexpr UINT WM_LAYER_FIRST = WM_APP + 0x3F00;
constexpr UINT WM_LAYER_LAST = 0xBFFF;

// A line of the layer's for the person (platform/ui/capture/LayerNotice.h).
constexpr UINT WM_LAYER_NOTICE = WM_LAYER_FIRST;
// A list with LBS_ITEMTIPS asks its dialog for an entry's tip each time one is shown. wParam: the
// list's identifier; lParam: the address of an ITEMTIP, whose text the dialog fills (terminated,
// cut to textMax) for the entry at index. Nonzero when it did.
constexpr UINT WM_GETITEMTIP = WM_LAYER_FIRST + 0x10;
struct ITEMTIP {
  int index;
  WCHAR* text;
  int textMax;
};
// A command of the dialog's at the end of a list's context menu. wParam: the command's identifier,
// LMC_ flags in its high word; lParam: the item's text. Chosen, it reaches the dialog as
// WM_COMMAND with that identifier, as a menu command does.
constexpr UINT LB_ADDMENUCOMMAND = WM_LAYER_FIRST + 0x20;
// Sets the check mark of such a command. wParam: its identifier; lParam: TRUE for the mark.
constexpr UINT LB_CHECKMENUITEM = WM_LAYER_FIRST + 0x21;

// A saved message chosen in the send field's menu, or by Alt+1 to Alt+9: the dialog sends it.
// wParam: its index in the menu's order (platform/ui/sendfield/SavedMessageMenu.h).
constexpr UINT WM_SENDSAVEDMESSAGE = WM_LAYER_FIRST + 0x50;
// Adds a hex row as LB_ADDSTRING adds a line, and answers as it does. wParam: where the row's hex
// pairs begin (what stands before them is its stamp and prefix); lParam: the text. The list draws
// the row in a monospaced font, and its Message window adds a dump of the bytes.
constexpr UINT LB_ADDHEXSTRING = WM_LAYER_FIRST + 0x22;
// Adds a received row whose bytes follow its text, as LB_ADDSTRING adds a line, and answers as it
// does. The line is the text, then the bytes as characters (each one ASCII), or with wParam
// nonzero as the hex row LB_ADDHEXSTRING would list, its pairs beginning after the text.
// lParam: a ListBytesRow. A flood's bytes are then never widened to UTF-16 and narrowed back.
constexpr UINT LB_ADDBYTESTRING = WM_LAYER_FIRST + 0x23;
struct ListBytesRow {
  LPCWSTR text;
  const char* bytes;
  std::size_t size;
};
// Receive Message's split changed (the layer's menu): the dialog lets its connections list their
// unfinished messages under the old one. wParam, lParam: 0.
constexpr UINT WM_LAYER_SPLITCHANGED = WM_LAYER_FIRST + 0x01;

// LB_ADDMENUCOMMAND's flags: a word of their own, not styles.
constexpr UINT LMC_SEPARATOR = 0x0001;  // a separator before the item
constexpr UINT LMC_SELECTION = 0x0002;  // enabled only while an entry is selected
constexpr UINT LMC_DELETEKEY = 0x0004;  // the Delete key in the list chooses it too
constexpr UINT LMC_CHECKABLE = 0x0008;  // shows a check mark, which the owner sets (LB_CHECKMENUITEM)
constexpr UINT LMC_BEFORELAST = 0x0010;  // goes before the menu's last group (Clear), not at its end

// -- Styles: a dialog template entry's style is 64 bits. The low 32 are a Windows window's
// (WS_ bits in the high word, the control's own bits in the low one, every bit of both taken);
// the layer's own sit above them, where no Windows style reaches.
using ControlStyle = std::uint64_t;
constexpr ControlStyle kLayerStyleFirstBit = ControlStyle{1} << 32;

// An edit: the field whose text the push button after it in the template sends. It gets the
// history on Up and Down, the send settings in its context menu, and Enter Sends.
constexpr ControlStyle ES_SENDFIELD = kLayerStyleFirstBit << 0;
// A list of what a session brings (received text, log lines): its lines go to the --log file and
// count against the memory limit, and its menu offers Clear. A list whose entries stand for
// something else (connections) goes without.
constexpr ControlStyle LBS_MESSAGES = kLayerStyleFirstBit << 1;
// A list that asks its dialog for each entry's tip (WM_GETITEMTIP) whenever one is shown, as its
// tooltip and its accessible description.
constexpr ControlStyle LBS_ITEMTIPS = kLayerStyleFirstBit << 2;
// The list of what the peers send: its menu offers Show as Hex.
constexpr ControlStyle LBS_RECEIVED = kLayerStyleFirstBit << 3;

static_assert(WM_LAYER_NOTICE >= WM_APP && LB_ADDBYTESTRING <= WM_LAYER_LAST);
static_assert(WM_SENDSAVEDMESSAGE <= WM_LAYER_LAST);
static_assert(((ES_SENDFIELD | LBS_MESSAGES | LBS_ITEMTIPS | LBS_RECEIVED) & 0xFFFFFFFFu) == 0,
              "the layer's styles share no bit with a Windows style");
