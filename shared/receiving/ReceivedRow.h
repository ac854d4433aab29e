#pragma once
// A read's bytes appended to its line as Receive Message shows reads at the moment: as a hex row
// when Show as Hex is on, else as text. The choice is read per read, so a change applies from
// the next read on and rows already listed stay as they are.
#include <cstddef>
#include <string_view>

#include "platform/text/CString.h"
#include "platform/text/Time.h"

// What a received row carries besides its text, for the window that lists it.
struct ReceivedRowMarks {
  int hexFrom = -1;                   // where the row's hex pairs begin; -1 for a text row
  const __timeb64* readAt = nullptr;  // when its last byte was read, for a row listed later; null: now
  // The read's bytes when they follow the row's text instead of standing in it: as characters
  // (every one ASCII), or as hex pairs from hexFrom, the text's end. A flood's bytes then reach
  // the list as they came, never widened to UTF-16 and narrowed back.
  std::string_view bytes;
  bool Plain() const { return hexFrom < 0 && readAt == nullptr && bytes.empty(); }
};

// How rows are made at the moment, looked up once a read: a flood's read makes hundreds of rows.
struct ReceivedRowForm {
  bool hex = false;          // Show as Hex
  bool asciiAsItIs = false;  // the code page reads ASCII as ASCII: such text needs no conversion
};
ReceivedRowForm CurrentReceivedRowForm();

// The read's bytes added to its row in that form: appended to line as text, or carried in marks
// as hex pairs or as characters that need no conversion.
void AddReceivedBytes(CString& line, std::string_view bytes, const ReceivedRowForm& form, ReceivedRowMarks& marks);
