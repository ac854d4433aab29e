#pragma once
// The text that a private window message carries: wParam is the address of a CString that the
// sender owns for the duration of the call.
#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

inline const CString& MessageText(WPARAM wParam) { return *reinterpret_cast<const CString*>(wParam); }
inline WPARAM TextParam(const CString& text) { return reinterpret_cast<WPARAM>(&text); }
