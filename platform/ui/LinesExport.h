#pragma once
// A list's lines taken elsewhere: as one text for the clipboard, or saved to a file. Both keep
// the original characters and end every line with a line feed.
#include <QString>

#include "platform/ui/SortedLines.h"

namespace ui {

// Every line in list order, each ended by a line feed.
QString JoinedLines(const SortedLines& lines);

// Writes every line in list order as UTF-8, each ended by a line feed. The file appears under
// its name only once complete (written beside it, then renamed over it), so a failure leaves any
// earlier file as it was. Returns the system's reason on failure, an empty text on success.
QString SaveLines(const SortedLines& lines, const QString& path);

}  // namespace ui
