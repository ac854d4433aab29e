#pragma once
// The calls on a window by its handle, for every window the layer keeps: a dialog, a control, or
// the window of a CWnd.
#include "platform/text/WinTypes.h"

// Runs the window's procedure synchronously and returns its result. A null, unknown or
// destroyed handle does nothing and returns 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);
BOOL IsWindowEnabled(HWND window);
HWND GetFocus();

inline WPARAM MAKEWPARAM(UINT low, UINT high) {
  return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
