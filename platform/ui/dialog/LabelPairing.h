#pragma once
// Which label names which control, for accessible names. In the programs' templates the labels
// follow the controls, so a field or list is paired with the label just above it.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace ui {

// For each item, the index of the label that names it, or -1. Only fields, IP address controls
// and lists are named by labels (a button names itself). A label names a control when their left
// edges are at most 10 dialog units apart and the label ends at most 20 units above the control's
// top; the nearest such label wins.
std::vector<int> PairLabels(const DialogItem* items, std::size_t count);

// The label's text as a name: without mnemonic ampersands and without a trailing colon.
std::u16string NameFromLabel(std::u16string_view label);

}  // namespace ui
