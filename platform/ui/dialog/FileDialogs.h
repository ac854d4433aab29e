#pragma once
// The file dialogs the layer opens. Every one of them describes a file by its name alone: the
// toolkit's own dialog reads a file's first bytes to guess its type, on the UI thread, and a
// read in /proc (kmsg) or on a pipe can wait for good, taking the program's loop with it.
#include <QString>

class QWidget;

namespace ui {

// Asks for the name of a file to save to, modal to parent's window; an empty text when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& caption);
// Asks for an existing file to read, modal to parent's window; an empty text when cancelled.
QString AskOpenFileName(QWidget* parent, const QString& caption);

}  // namespace ui
