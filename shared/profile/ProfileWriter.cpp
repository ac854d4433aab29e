// A profile as JSON, its keys in the order the format describes them, two spaces an indent.
#include "shared/profile/ProfileWriter.h"

#include <nlohmann/json.hpp>

#include "platform/text/CString.h"

using nlohmann::ordered_json;

namespace {

// Searches the same table ReadWhen matches against, so a name found here reads back as the same
// value.
std::string WhenName(RuleWhen when) {
  for (const auto& [known, name] : kRuleWhenNames) {
    if (known == when) return std::string(name);
  }
  return "is";
}

// ReadRule refuses any key outside its own list, so a key added here must be added there too. An
// empty name is still written.
ordered_json RuleJson(const ProfileRule& rule) {
  ordered_json out;
  out["name"] = ToUtf8(rule.name);
  out["enabled"] = rule.enabled;
  out["when"] = WhenName(rule.when);
  out["hex"] = rule.hex;
  out["pattern"] = ToUtf8(rule.pattern);
  out["reply"] = ToUtf8(rule.reply);
  out["delayMs"] = rule.delayMs;
  return out;
}

ordered_json MessageJson(const ProfileMessage& message) {
  ordered_json out;
  out["name"] = ToUtf8(message.name);
  out["hex"] = message.hex;
  out["escapes"] = message.escapes;
  out["lineEnding"] = std::string(LineEndingName(message.lineEnding));
  out["text"] = ToUtf8(message.text);
  return out;
}

}  // namespace

std::string WriteProfile(const Profile& profile) {
  ordered_json out;
  // Takes the constant rather than profile.version, because the keys below are those of the
  // current format.
  out["profile"] = kProfileVersion;
  // An empty name is left out, and ReadRoot turns a missing one back into an empty string.
  if (!profile.name.empty()) out["name"] = ToUtf8(profile.name);
  if (!profile.comment.empty()) out["comment"] = ToUtf8(profile.comment);
  if (profile.receive) {
    // Starts as an object because an untouched value would be null, which ObjectReader refuses;
    // with neither option set the section is written as {} and still reads back as present. Adding
    // a key to out can move its elements, so this reference is used only before the next section
    // is added.
    ordered_json& receive = out["receive"] = ordered_json::object();
    if (profile.receive->hex) receive["hex"] = *profile.receive->hex;
    if (profile.receive->split) receive["split"] = ToUtf8(*profile.receive->split);
  }
  if (profile.send) {
    ordered_json& send = out["send"] = ordered_json::object();
    if (profile.send->hex) send["hex"] = *profile.send->hex;
    if (profile.send->escapes) send["escapes"] = *profile.send->escapes;
    if (profile.send->lineEnding) send["lineEnding"] = std::string(LineEndingName(*profile.send->lineEnding));
  }
  if (profile.replies) {
    // An empty list is written as [], which the reader keeps distinct from an absent one.
    ordered_json& replies = out["replies"] = ordered_json::array();
    for (const ProfileRule& rule : *profile.replies) replies.push_back(RuleJson(rule));
  }
  if (profile.messages) {
    ordered_json& messages = out["messages"] = ordered_json::array();
    for (const ProfileMessage& message : *profile.messages) messages.push_back(MessageJson(message));
  }
  // Text that is not UTF-8 cannot come from a CString, but the replacement keeps a dump from
  // throwing whatever a caller hands in.
  return out.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}
