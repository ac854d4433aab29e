#pragma once
// The time stamp in front of each list line: the local time of day. Text only, no window.
#include <ctime>

#include "platform/text/CString.h"
#include "platform/text/Time.h"

// "[HH:MM:SS] - " for the given local time; empty when it cannot be formatted.
CString FormatTimestampPrefix(const std::tm& localTime);
// The local time now. Raises the invalid-argument error when it cannot be formed.
std::tm LocalTimeNow();
// The prefix for now.
CString TimestampPrefix();
// The prefix for the given local time, then the text: one list line.
CString TimestampedText(const std::tm& localTime, const CString& text);
// Stamps of TimestampedTextNow read "[HH:MM:SS.mmm] - " from now on when on (off at start).
void UseMillisecondStamps(bool on);
// The same for now. The prefix is formed and formatted once per second: a flood lists thousands
// of lines a second. For the user-interface thread only.
CString TimestampedTextNow(const CString& text);
// The same for a time already past (when a row's last byte was read), with milliseconds when
// stamps carry them.
CString TimestampedTextAt(const __timeb64& when, const CString& text);
