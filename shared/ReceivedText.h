#pragma once
// Bytes of one read, as text: up to the first zero byte, never past the buffer.
#include <cstddef>

#include "platform/CString.h"
#include "platform/CodePage.h"

// Converts from the code page (the locale's charset by default); bytes not valid in it become
// U+FFFD. A buffer with no zero byte is converted whole.
CString ConvertReceivedText(const char* buffer, std::size_t size, UINT codePage = CP_THREAD_ACP);
