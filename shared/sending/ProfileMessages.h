#pragma once
// A profile's "messages" section as saved messages, and back. The reader checks the format; here
// each entry is checked for what it means, as the send field would take it: a name, one no other
// entry has, and a text its own choices send. A refusal names the entry's place
// ("messages[1].text: Bad hex at character 4: 0").
#include <string>
#include <vector>

#include "shared/profile/Profile.h"
#include "shared/sending/SavedMessage.h"

struct ProfileMessagesReading {
  std::vector<SavedMessage> messages;  // meaningful only when refusal is empty
  std::string refusal;
};

ProfileMessagesReading ReadProfileMessages(const std::vector<ProfileMessage>& section);
std::vector<ProfileMessage> ToProfileMessages(const std::vector<SavedMessage>& messages);
