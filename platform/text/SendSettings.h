#pragma once
// What a send field adds to the typed text: a line ending after it, escapes for any byte inside
// it, the text read as hex, and Enter as Send. Plain data; the layer keeps the values of a run (platform/ui/sendfield/SendField.h).
#include <string_view>

enum class LineEnding { None, Lf, CrLf, Cr };

struct SendSettings {
  LineEnding lineEnding = LineEnding::None;
  bool escapes = false;
  bool hex = false;  // the field holds byte values as hex pairs; escapes do not apply then
  bool enterSends = false;
};

// The bytes the ending puts after the text: "", "\n", "\r\n" or "\r".
std::string_view LineEndingBytes(LineEnding ending);
// The ending's name on the command line and in the settings file: none, lf, crlf or cr.
std::string_view LineEndingName(LineEnding ending);
// The ending with that name; false, with the ending left alone, for any other text.
bool ParseLineEnding(std::string_view name, LineEnding& ending);
