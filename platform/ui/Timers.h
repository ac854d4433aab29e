#pragma once
// Window timers: WM_TIMER comes to the window every elapse milliseconds, from the event loop,
// until KillTimer; a timer of a window that is gone stops by itself.
#include "platform/text/WinTypes.h"

// Starts the window's timer of that identifier, or sets a new elapse for one already running (its
// count starts again now). Returns the identifier, or 0 for an unknown window.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* timerProc = nullptr);
// FALSE when the window has no such timer.
BOOL KillTimer(HWND window, UINT_PTR id);
