#pragma once
// The lines of the programs' lists: the time stamp in front of a text, added to a sorted list and
// scrolled into view.
#include <ctime>

#include "platform/text/CString.h"
#include "platform/ui/Controls.h"

// Adds the text to the list and makes its sorted position the top of the visible part; returns
// that position, negative when the list could not store the line.
int AddAndScroll(CListBox& list, const CString& text);
// The time stamp for now (or for the local time given), then the text, added and scrolled into view.
void AddTimestampedLine(CListBox& list, const CString& text);
void AddTimestampedLine(CListBox& list, const CString& text, const std::tm& localTime);
