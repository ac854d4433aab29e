#pragma once
// The lines of the programs' lists: the time stamp in front of a text, added to a sorted list and
// scrolled into view.
#include <ctime>

#include "platform/text/CString.h"
#include "platform/ui/Controls.h"
#include "shared/receiving/ReceivedRow.h"

// Adds the text to the list and makes its sorted position the top of the visible part; returns
// that position, negative when the list could not store the line.
int AddAndScroll(CListBox& list, const CString& text);
// The time stamp for now (or for the local time given), then the text, added and scrolled into view.
void AddTimestampedLine(CListBox& list, const CString& text);
void AddTimestampedLine(CListBox& list, const CString& text, const std::tm& localTime);
// A received row (WM_RECV_MESSAGE): stamped now, or when its last byte was read where it says so;
// a hex row added as one, so the list draws it monospaced and can dump its bytes. No marks: a
// text row of now.
void AddReceivedLine(CListBox& list, const CString& text, const ReceivedRowMarks* marks);
