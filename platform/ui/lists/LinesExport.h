#pragma once
// A list's lines taken elsewhere: for the clipboard, or saved to a file. Both are every line in
// list order as UTF-8, the original characters, each line ended by a line feed.
#include <QByteArray>
#include <QString>

#include "platform/lines/SortedLines.h"

namespace ui {

// Every line, as the clipboard takes it: UTF-8, which is also what other programs ask for.
// Half the memory of the same text in UTF-16, and a million lines is a lot of fresh memory.
QByteArray LinesAsUtf8(const SortedLines& lines);

// Writes every line to the file. The file appears under its name only once complete (written
// beside it, then renamed over it), so a failure leaves any earlier file as it was. Returns the
// system's reason on failure, an empty text on success.
QString SaveLines(const SortedLines& lines, const QString& path);

}  // namespace ui
