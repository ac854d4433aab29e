#pragma once
// The text that reports a failed socket operation.
#include "platform/text/CString.h"

// " <operation> failed with error id <id>: <system text>", or the empty string when the system
// has no text for the id (a real message is never empty: it begins with a blank).
CString FormatSocketError(LPCWSTR operation, int errorId);
