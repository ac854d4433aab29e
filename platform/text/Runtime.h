#pragma once
// Run-time library routines the programs use on wide strings.
#include "platform/text/WinTypes.h"

// Base-10 conversion: leading white space and one sign, digits up to the first other character;
// 0 when there are no digits; INT_MAX or INT_MIN when the value does not fit.
int _wtoi(LPCWSTR text);
