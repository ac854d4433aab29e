#pragma once
// The small dialogs of Receive Message's Split Into Messages: the values of one kind of split
// (the delimiter; the length field's offset, size, byte order and adjustment; the fixed length;
// the pause). A box of the layer, as Repeat Send is: modal to its owner's window, running a loop
// of its own in which socket notifications keep arriving. Each field's accessible name is its
// label; numbers take only what their range allows, and a delimiter that does not read keeps OK
// disabled and says why.
#include <optional>

#include "platform/text/SplitSpec.h"

class QWidget;

namespace ui {

// The choice of that kind with the values entered, starting from current's where it is of the
// same kind; none when cancelled. Not for By Read, which asks nothing.
std::optional<SplitChoice> AskSplitValues(QWidget* parent, SplitKind kind, const SplitChoice& current);

}  // namespace ui
