#pragma once
// The file that keeps the send field's history between runs: one text a line, oldest first,
// UTF-8, with backslash escapes for what would break a line or UTF-8 (line breaks, control
// characters, lone surrogates, the backslash itself), so every text comes back the same.
// Readable and writable by its owner alone: sent texts can hold secrets.
#include <QByteArray>
#include <QString>
#include <deque>
#include <string>
#include <vector>

namespace ui {

QByteArray EncodeHistory(const std::deque<std::u16string>& texts);
std::vector<std::u16string> DecodeHistory(const QByteArray& bytes);

// $XDG_STATE_HOME/<program>/history, else ~/.local/state/<program>/history.
QString HistoryPath(const QString& program);
// The texts of the file; none when it is missing or cannot be read.
std::vector<std::u16string> ReadHistory(const QString& path);
// Replaces the file whole, mode 0600, making its folder (0700) when needed. The reason it
// failed, or empty.
QString WriteHistory(const QString& path, const std::deque<std::u16string>& texts);

}  // namespace ui
