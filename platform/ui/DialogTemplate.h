#pragma once
// A dialog template held as data: the window and its controls in dialog units, in tab order.
#include <cstddef>

#include "platform/ui/CommandLine.h"
#include "platform/text/LayerExtensions.h"
#include "platform/text/WinTypes.h"

enum class ControlKind { PushButton, Edit, IPAddress, ListBox, Static };

// The styles a resource script gives each kind of control, and a resizable main window's.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTabStopStyle = kChildStyle | WS_TABSTOP;
constexpr DWORD kEditStyle = kTabStopStyle | WS_BORDER | ES_AUTOHSCROLL;
constexpr ControlStyle kSendFieldStyle = kEditStyle | ES_SENDFIELD;
constexpr DWORD kSortedListStyle =
    kTabStopStyle | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT;
constexpr ControlStyle kMessageListStyle = kSortedListStyle | LBS_MESSAGES;
constexpr ControlStyle kReceivedListStyle = kMessageListStyle | LBS_RECEIVED;
constexpr DWORD kLabelStyle = kChildStyle | SS_LEFT | WS_GROUP;
constexpr DWORD kMainWindowStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT | DS_FIXEDSYS;

// How a control follows a window that is larger than designed. Across, the extra width moves
// it, widens it or leaves it. Down, a control with a share takes that part of the extra height
// (its share over the sum of the template's shares); every control below it moves down with it,
// so a control keeps its height and its distance from the controls above.
enum class Across : unsigned char { Stay, Stretch, KeepRight, Centre };
struct Stretch {
  Across across = Across::Stay;
  int downShare = 0;
};

struct DialogItem {
  ControlKind kind;
  int id;  // -1 for labels that nothing refers to
  LPCWSTR text;
  int x, y, cx, cy;
  ControlStyle style;  // a window's style bits, and the layer's above them (LayerExtensions.h)
  Stretch stretch = {};  // none: the control keeps its designed place and size
};

struct DialogTemplate {
  UINT id;
  LPCWSTR caption;
  int x, y, cx, cy;
  DWORD style;
  int pointSize;  // of the dialog's font; the toolkit's own face stands for the template's
  const DialogItem* items;
  std::size_t itemCount;
};

struct StringResource {
  UINT id;
  LPCWSTR text;
};

// An icon as an XPM image (text art), which the toolkit reads directly.
struct IconResource {
  UINT id;
  const char* const* xpm;
};

// Everything a program carries besides its code.
struct ResourceModule {
  const DialogTemplate* const* dialogs;
  std::size_t dialogCount;
  const StringResource* strings;
  std::size_t stringCount;
  const IconResource* icons;
  std::size_t iconCount;
  CommandLineSyntax commandLine;  // what the entry point reads before the toolkit starts
};

// The program hands its resources to the layer at start: its application object's constructor,
// since the entry point reads the command line before InitInstance runs. The look-ups find nothing
// until then. The module must live as long as the program.
void AfxSetResourceModule(const ResourceModule& module);

const DialogTemplate* FindDialogTemplate(UINT id);
LPCWSTR FindStringResource(UINT id);
const CommandLineSyntax& FindCommandLineSyntax();
const IconResource* FindIconResource(UINT id);
