#pragma once
// The saved messages as the settings file keeps them: a JSON array with one object a message,
// in the shape of a profile's "messages" section ({"name", "hex", "escapes", "lineEnding",
// "text"}), so a kept list and a profile read alike. Texts are UTF-8 in it.
#include <string>
#include <string_view>
#include <vector>

#include "shared/sending/SavedMessage.h"

std::string EncodeSavedMessages(const std::vector<SavedMessage>& messages);
// The messages of the form, in its order. What the file cannot be read as (not JSON, an entry
// without a name or text, a name already taken) is left out rather than losing the rest: the
// file is ours, and a hand edit gone wrong should cost as little as it can.
std::vector<SavedMessage> DecodeSavedMessages(std::string_view form);
