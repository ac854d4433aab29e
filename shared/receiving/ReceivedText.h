#pragma once
// Bytes of one read, as text: up to the first zero byte, never past the bytes received.
#include <cstddef>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"

// Converts from the code page (the locale's charset by default); bytes not valid in it become
// U+FFFD. Bytes with no zero byte among them are converted whole.
CString ConvertReceivedText(const char* buffer, std::size_t size, UINT codePage = CP_THREAD_ACP);
// The same text, appended to line: a read's line is built in place, with no copy of the text.
void AppendReceivedText(CString& line, const char* buffer, std::size_t size, UINT codePage = CP_THREAD_ACP);
