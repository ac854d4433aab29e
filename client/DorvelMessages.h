#pragma once
// The private messages through which Dorvel's socket and commands report to its window.
// wParam carries the address of a CString that the sender owns for the duration of the call.
#include "platform/text/WinTypes.h"

// lParam 1: the connection is up; any other value: there is none.
constexpr UINT WM_LOG_MESSAGE = WM_APP + 200;
// lParam 0 for a text row of now, or the address of its ReceivedRowMarks (a hex row, or one
// stamped when its last byte was read), the sender's as the text is.
constexpr UINT WM_RECV_MESSAGE = WM_APP + 201;

constexpr LPARAM kConnectionUp = 1;
constexpr LPARAM kNoConnection = 0;
