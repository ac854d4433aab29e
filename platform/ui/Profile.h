#pragma once
// Values a program remembers from one run to the next, by section and entry, as CWinApp's profile
// keeps them on Windows. They live in the program's settings file in the XDG config folder, beside
// the send field's choices ($XDG_CONFIG_HOME/<program>/<program>.conf).
#include "platform/text/WinTypes.h"

// The remembered value, or defaultValue when there is none (or the file cannot be read).
UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
// FALSE when the file cannot be written.
BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
