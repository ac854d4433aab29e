#pragma once
// Checks that a dialog's controls follow its window when it grows, control by control, in the
// fractions of the extra width and height that each should take.
#include <vector>

#include "platform/ui/Dialog.h"

struct Growth {
  const char* control;  // a label's text, or a name for the control with the id
  int id;               // -1: the label that reads `control`
  // Fractions of the extra width: how far the control moves right, and how much wider it gets.
  double right, wider;
  // Fractions of the extra height: how far it moves down, and how much taller it gets.
  double down, taller;
};

// Resizes the shown dialog to twice its designed size and checks every control of the table (to
// a pixel, for rounding); then asks for half the designed size and checks that the window and
// its controls stay as designed.
void ExpectControlsFollowTheWindow(CDialog& dialog, const std::vector<Growth>& table);
