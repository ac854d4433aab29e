// A profile's messages checked for what they mean.
#include "shared/sending/ProfileMessages.h"

#include <set>

namespace {

ProfileMessagesReading Refused(std::size_t index, std::string_view key, const std::string& reason) {
  ProfileMessagesReading refused;
  refused.refusal = ProfilePlace("messages", index, key) + ": " + reason;
  return refused;
}

}  // namespace

ProfileMessagesReading ReadProfileMessages(const std::vector<ProfileMessage>& section) {
  ProfileMessagesReading reading;
  std::set<std::u16string> names;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const ProfileMessage& entry = section[i];
    if (entry.name.empty()) return Refused(i, "name", "missing or empty (the name the menu shows)");
    if (!names.insert(entry.name).second) return Refused(i, "name", std::string("'").append(ToUtf8(entry.name)).append("' is taken already"));
    SavedMessage message;
    message.name = entry.name;
    message.text = entry.text;
    message.hex = entry.hex;
    message.escapes = entry.escapes;
    message.lineEnding = entry.lineEnding;
    const OutgoingBytes bytes = BytesOf(message);
    if (!bytes.refusal.IsEmpty()) return Refused(i, "text", ToUtf8(bytes.refusal.view()));
    reading.messages.push_back(std::move(message));
  }
  return reading;
}

std::vector<ProfileMessage> ToProfileMessages(const std::vector<SavedMessage>& messages) {
  std::vector<ProfileMessage> section;
  for (const SavedMessage& message : messages) {
    section.push_back({message.name, message.hex, message.escapes, message.lineEnding, message.text});
  }
  return section;
}
