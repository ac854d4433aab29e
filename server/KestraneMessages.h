#pragma once
// The private messages through which Kestrane's sockets and commands report to its window.
// wParam carries the address of a CString that the sender owns for the duration of the call,
// or a client number; lParam is 0 but where a message says otherwise.
#include "platform/text/WinTypes.h"

constexpr UINT WM_LOG_MESSAGE = WM_APP + 200;   // log text
// The entry for the connected-clients list, and in lParam the client number it stands for.
constexpr UINT WM_ADD_CLIENT = WM_APP + 201;
// A received-message line; lParam 0 for a text row of now, or the address of its
// ReceivedRowMarks (a hex row, or one stamped when its last byte was read), the sender's as the text is.
constexpr UINT WM_RECV_MESSAGE = WM_APP + 202;
constexpr UINT WM_CLIENT_CLOSE = WM_APP + 203;  // client number of a connection that closed
