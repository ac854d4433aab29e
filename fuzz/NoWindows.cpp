// The list routines in shared/TimestampedLine.cpp come along with the time-stamp formatting, but
// the fuzz targets never give them a list: this stands in for the window layer they would call,
// so the targets link without Qt.
#include <cstdlib>

#include "platform/Wnd.h"

LRESULT CWnd::SendMessage(UINT, WPARAM, LPARAM) const { std::abort(); }
