// Saved messages to and from their kept JSON.
#include "shared/sending/SavedMessagesForm.h"

#include <nlohmann/json.hpp>
#include <set>

namespace {

using Json = nlohmann::json;

// NOTE: a lone surrogate has no UTF-8 form; it is kept as U+FFFD, the only loss of the round trip.
std::string Utf8Of(const std::u16string& text) { return ToUtf8(text); }

bool ReadEntry(const Json& entry, SavedMessage& message) {
  if (!entry.is_object()) return false;
  const auto name = entry.find("name");
  const auto text = entry.find("text");
  if (name == entry.end() || !name->is_string() || text == entry.end() || !text->is_string()) return false;
  message.name = FromUtf8(name->get<std::string>());
  message.text = FromUtf8(text->get<std::string>());
  if (message.name.empty()) return false;
  const auto flag = [&entry](const char* key) {
    const auto value = entry.find(key);
    return value != entry.end() && value->is_boolean() && value->get<bool>();
  };
  message.hex = flag("hex");
  message.escapes = flag("escapes");
  const auto ending = entry.find("lineEnding");
  if (ending != entry.end() && ending->is_string()) ParseLineEnding(ending->get<std::string>(), message.lineEnding);
  return true;
}

}  // namespace

std::string EncodeSavedMessages(const std::vector<SavedMessage>& messages) {
  Json list = Json::array();
  for (const SavedMessage& message : messages) {
    list.push_back({{"name", Utf8Of(message.name)},
                    {"hex", message.hex},
                    {"escapes", message.escapes},
                    {"lineEnding", std::string(LineEndingName(message.lineEnding))},
                    {"text", Utf8Of(message.text)}});
  }
  return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<SavedMessage> DecodeSavedMessages(std::string_view form) {
  std::vector<SavedMessage> messages;
  const Json list = Json::parse(form, nullptr, false);
  if (!list.is_array()) return messages;
  std::set<std::u16string> names;
  for (const Json& entry : list) {
    SavedMessage message;
    if (!ReadEntry(entry, message) || !names.insert(message.name).second) continue;
    messages.push_back(std::move(message));
  }
  return messages;
}
