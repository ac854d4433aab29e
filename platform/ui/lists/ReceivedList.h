#pragma once
// Receive Message as the program sees it: the receive settings of this run (the remembered menu
// choices, overridden by the command line). The layer shows them in the list's context menu; the
// program only reads them.
#include <optional>

#include "platform/text/ReceiveSettings.h"

ReceiveSettings CurrentReceiveSettings();

// Show as Hex for this run only (a profile's receive section): over the remembered choice, under
// --hex, and never saved. A choice made in the menu afterwards replaces it.
void SetShowAsHexForRun(std::optional<bool> showAsHex);
