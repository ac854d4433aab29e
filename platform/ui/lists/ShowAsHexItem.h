#pragma once
// Receive Message's "Show as Hex": a checkable item in a group of its own before the menu's last
// group (Clear). A change is remembered with Receive Message's settings (ReceiveSettingsState),
// applies from the next read on, and is said in the dialog's log list.
#include "platform/text/WinTypes.h"

class QMenu;

namespace ui {

void AddShowAsHexItem(QMenu& menu, HWND dialog);

}  // namespace ui
