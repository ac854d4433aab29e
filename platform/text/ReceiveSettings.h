#pragma once
// How Receive Message lists what a read brought. Plain data, free of the toolkit so the receive
// routines can take it; the layer keeps the values of a run (platform/ui/lists/ReceivedList.h).
#include "platform/text/SplitSpec.h"

struct ReceiveSettings {
  bool showAsHex = false;  // each read as hex pairs and dotted text
  SplitChoice split;       // how the stream becomes messages, one row each; by read by default
};
