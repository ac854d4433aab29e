#pragma once
// What one press of Send puts on the wire: the typed text with its escapes read, its typed parts
// converted to the charset, then the line ending; or, with hex on, the bytes the hex pairs stand
// for, then the line ending; or the message that refuses it.
#include <string>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"
#include "platform/text/SendSettings.h"

struct OutgoingBytes {
  std::string bytes;  // may hold zero bytes: its size is its length
  CString refusal;    // the message box's text when nothing may be sent; empty otherwise
};

OutgoingBytes MakeOutgoingBytes(const CString& text, const SendSettings& settings, UINT codePage = CP_THREAD_ACP);
