#pragma once
// The lines of the programs' lists: the local time of day in front of a text, added to a sorted
// list and scrolled into view.
#include <ctime>

#include "platform/CString.h"
#include "platform/Controls.h"

// "[HH:MM:SS] - " for the given local time; empty when it cannot be formatted.
CString FormatTimestampPrefix(const std::tm& localTime);
// The prefix for now. Raises the invalid-argument error when local time cannot be formed.
CString TimestampPrefix();

// Adds the text to the list and makes its sorted position the top of the visible part.
void AddAndScroll(CListBox& list, const CString& text);
// The time stamp, then the text, added and scrolled into view.
void AddTimestampedLine(CListBox& list, const CString& text);
