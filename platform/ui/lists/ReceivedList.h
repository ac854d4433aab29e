#pragma once
// Receive Message as the program sees it: the receive settings of this run (the remembered menu
// choices, overridden by the command line). The layer shows them in the list's context menu; the
// program only reads them.
#include "platform/text/ReceiveSettings.h"

ReceiveSettings CurrentReceiveSettings();
