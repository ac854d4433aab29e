#pragma once
// The picture a dialog paints while minimised: its icon, centred in the client area.
#include "platform/ui/Gdi.h"

void DrawIconCentred(CWnd& window, HICON icon);
