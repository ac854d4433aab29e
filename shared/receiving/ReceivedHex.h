#pragma once
// Bytes of one read as a hex row: every byte as two upper-case hex digits, single spaces between
// them, then two spaces and the same bytes as text, where 0x20 to 0x7E stand for themselves and
// any other byte is a dot. A zero byte is a byte like any other. Text only, no window.
#include <cstddef>

#include "platform/text/CString.h"

// Appended to line, built in place: a read of 8192 bytes becomes a row of about 32,800
// characters, written once. An empty read appends nothing.
void AppendReceivedHex(CString& line, const char* buffer, std::size_t size);
