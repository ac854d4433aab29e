#pragma once
// A read's bytes appended to its line as Receive Message shows reads at the moment: as a hex row
// when Show as Hex is on, else as text. The choice is read per read, so a change applies from
// the next read on and rows already listed stay as they are.
#include <cstddef>

#include "platform/text/CString.h"
#include "platform/text/Time.h"

// True when the bytes went in as hex pairs.
bool AppendReceivedBytes(CString& line, const char* buffer, std::size_t size);

// What a received row carries besides its text, for the window that lists it.
struct ReceivedRowMarks {
  int hexFrom = -1;                   // where the row's hex pairs begin; -1 for a text row
  const __timeb64* readAt = nullptr;  // when its last byte was read, for a row listed later; null: now
  bool Plain() const { return hexFrom < 0 && readAt == nullptr; }
};
