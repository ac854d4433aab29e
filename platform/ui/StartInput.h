#pragma once
// What the command line asks of the main window: fields filled as if typed, then buttons pressed
// as a click presses them.
#include <vector>

#include "platform/ui/CommandLine.h"
#include "platform/text/WinTypes.h"

// Fills the dialog's controls in order, then presses its buttons, through their window
// procedures. A value's bytes are read in the locale's charset.
void ApplyStartInput(HWND dialog, const std::vector<StartInput>& inputs);

// Waits for the application's main window to be shown, then applies the inputs to it once.
void ApplyStartInputWhenShown(std::vector<StartInput> inputs);
