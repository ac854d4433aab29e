#pragma once
// The send fields of a program's window, as the program sees them: the settings of this run (the
// remembered menu choices, overridden by the command line) and the history of the texts sent.
// The layer shows both in the field (its context menu, Up and Down); the program only reads the
// settings and tells which texts it sent.
#include <functional>
#include <optional>

#include "platform/text/CString.h"
#include "platform/text/SendSettings.h"

SendSettings CurrentSendSettings();

// The field's "Repeat Send…" item: WM_COMMAND with this identifier goes to the field's dialog,
// which asks how often (CRepeatSendDialog) and sends on a beat.
constexpr UINT ID_REPEAT_SEND = 0xE800;

// A text handed to a socket by Send: it becomes the newest entry of the history, unless it is
// empty or equals the newest entry already.
void RememberSentText(const CString& text);

// Where the layer says that a file it keeps for the send fields (the history, the settings)
// cannot be written: once per file and run. Until a report is set, such problems go unsaid.
void SetSendFieldProblemReport(std::function<void(const CString& problem)> report);

// Choices for this run only (a profile's send section): over the remembered ones, under the
// command line's options, and never saved. A choice made in the menu afterwards replaces them.
struct SendSettingsForRun {
  std::optional<bool> hex;
  std::optional<bool> escapes;
  std::optional<LineEnding> lineEnding;
};
void SetSendSettingsForRun(const SendSettingsForRun& settings);
