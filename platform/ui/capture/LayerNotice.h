#pragma once
// The layer's own lines for the person (reading paused and resumed at the memory limit, a log
// file that failed) reach the dialog whose lists they concern as this message; the dialog lists
// them as its own log lines. wParam is the address of a CString the layer owns during the call.
#include "platform/text/LayerExtensions.h"  // WM_LAYER_NOTICE
