#pragma once
// Receive Message's commands for the replies, as WM_COMMAND identifiers to the main window: both
// programs have them, so they are numbered here, apart from each program's own (from 32771 up)
// and the layer's (0xE800 up).
#include "platform/text/WinTypes.h"

constexpr UINT ID_REPLY_AUTOMATICALLY = 0x8110;  // checkable: the replies on or off
constexpr UINT ID_EDIT_REPLIES = 0x8111;         // opens Edit Replies
