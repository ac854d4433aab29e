#pragma once
// Receive Message as the program sees it: the receive settings of this run (the remembered menu
// choices, overridden by the command line). The layer shows them in the list's context menu; the
// program only reads them.
#include <optional>

#include "platform/text/ReceiveSettings.h"

ReceiveSettings CurrentReceiveSettings();

// Choices for this run only (a profile's receive section): over the remembered ones, under --hex
// and --split, and never saved. A choice made in the menu afterwards replaces them.
struct ReceiveSettingsForRun {
  std::optional<bool> showAsHex;
  std::optional<SplitChoice> split;
};
void SetReceiveSettingsForRun(const ReceiveSettingsForRun& settings);
