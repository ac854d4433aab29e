#pragma once
// Values a program remembers from one run to the next, by section and entry, as CWinApp's profile
// keeps them on Windows. They live in the program's settings file in the XDG config folder, beside
// the send field's choices ($XDG_CONFIG_HOME/<program>/<program>.conf).
#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

// The remembered value, or defaultValue when there is none (or the file cannot be read).
UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
// FALSE when the file cannot be written.
BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
// The remembered text, or defaultValue when there is none (or the file cannot be read).
CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue);
// FALSE when the file cannot be written.
BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, const CString& value);
