#pragma once
// Receive Message's "Split Into Messages": a submenu after Show as Hex whose items are one radio
// group, By Read and four kinds that each ask their values in a small dialog. A choice is
// remembered with Receive Message's settings, is told to the dialog (WM_LAYER_SPLITCHANGED) so its
// connections list what they hold under the old one, and is said in the log list.
#include "platform/text/WinTypes.h"

class QMenu;

namespace ui {

void AddSplitMenu(QMenu& menu, HWND dialog);

}  // namespace ui
