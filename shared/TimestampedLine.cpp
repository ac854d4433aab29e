// The programs' list lines: "[HH:MM:SS] - " and the text, added to a sorted list and scrolled to.
#include "shared/TimestampedLine.h"

#include "shared/Timestamp.h"

int AddAndScroll(CListBox& list, const CString& text) {
  // A negative index (the list could not store the line) goes to SetTopIndex as it is; the list
  // ignores an index it does not have.
  const int index = list.AddString(text);
  list.SetTopIndex(index);
  return index;
}

void AddTimestampedLine(CListBox& list, const CString& text) { AddAndScroll(list, TimestampedTextNow(text)); }

void AddTimestampedLine(CListBox& list, const CString& text, const std::tm& localTime) {
  AddAndScroll(list, TimestampedText(localTime, text));
}

void AddReceivedLine(CListBox& list, const CString& text, const ReceivedRowMarks* marks) {
  if (!marks || marks->Plain()) {
    AddTimestampedLine(list, text);
    return;
  }
  const CString line = marks->readAt ? TimestampedTextAt(*marks->readAt, text) : TimestampedTextNow(text);
  if (!marks->bytes.empty()) {
    list.SetTopIndex(list.AddBytesString(line, marks->bytes, marks->hexFrom >= 0));
    return;
  }
  if (marks->hexFrom < 0) {
    AddAndScroll(list, line);
    return;
  }
  const int index = list.AddHexString(line, marks->hexFrom + (line.GetLength() - text.GetLength()));
  list.SetTopIndex(index);
}
