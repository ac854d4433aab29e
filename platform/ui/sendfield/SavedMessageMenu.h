#pragma once
// The send field's saved messages, as the program sees them: it tells the layer their names
// whenever they change, and the layer lists them in the field's "Saved Messages" submenu and
// gives the first nine Alt+1 to Alt+9 anywhere in the window. Choosing one sends the dialog
// WM_SENDSAVEDMESSAGE with its index; the messages themselves, and sending, are the program's.
// The layer also keeps their saved form in the settings file, with the other choices.
#include <string>
#include <vector>

#include "platform/text/CString.h"
#include "platform/text/LayerExtensions.h"

// The field's "Save Message…" and "Edit Saved Messages…" items: WM_COMMAND with these
// identifiers goes to the field's dialog.
constexpr UINT ID_SAVE_MESSAGE = 0xE840;
constexpr UINT ID_EDIT_SAVED_MESSAGES = 0xE841;

// How many saved messages have a key of their own: Alt+1 to Alt+9.
constexpr std::size_t kSavedMessageKeys = 9;

// The names in the menu's order. Those from groupStart on are shown under groupName (the profile
// they came from); groupStart at the end, or an empty groupName, shows no group.
void SetSavedMessageMenu(std::vector<CString> names, std::size_t groupStart, CString groupName);

// The saved form as the settings file holds it; empty when there is none or the file cannot be
// read.
std::string ReadSavedMessagesSetting();
// Keeps the form in the settings file; the problem in one line when it cannot be written.
CString WriteSavedMessagesSetting(const std::string& form);
