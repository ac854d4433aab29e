#pragma once
// A read's bytes appended to its line as Receive Message shows reads at the moment: as a hex row
// when Show as Hex is on, else as text. The choice is read per read, so a change applies from
// the next read on and rows already listed stay as they are.
#include <cstddef>

#include "platform/text/CString.h"

void AppendReceivedBytes(CString& line, const char* buffer, std::size_t size);
