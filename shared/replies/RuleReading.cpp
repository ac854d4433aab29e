#include "shared/replies/RuleReading.h"

#include "platform/text/SplitSpec.h"
#include "shared/Timestamp.h"
#include "shared/profile/ProfileReader.h"
#include "shared/profile/ProfileWriter.h"
#include "shared/replies/ReplyRules.h"
#include "shared/replies/RuleBytes.h"

namespace {

std::string TimeOfDay() {
  const std::tm now = LocalTimeNow();
  char text[16];
  return std::strftime(text, sizeof text, "%H:%M:%S", &now) ? std::string(text) : std::string();
}

}  // namespace

CString RuleReading::Refusal(const ReplyRuleSettings& rule, std::string& field) const {
  ReplyRule::Parsed parsed = ReplyRule::Parse(rule);
  field = parsed.field;
  return parsed.refusal;
}

CString RuleReading::TestLine(const ReplyRuleSettings& rule, std::uint64_t hits, const CString& message) const {
  if (message.IsEmpty()) return CString();
  const ReplyRule::Parsed parsed = ReplyRule::Parse(rule);
  if (!parsed.refusal.IsEmpty()) return parsed.refusal;
  // The message as typed in the rule's own way: hex pairs, or text with escapes.
  const RuleBytes typed = ParseRuleBytes(message.view(), rule.hex);
  if (!typed.refusal.IsEmpty()) return typed.refusal;
  std::array<std::string_view, 10> groups{};
  if (!parsed.rule.Pattern().Match(typed.bytes, groups)) return CString(u"Does not match");
  const std::optional<std::string> reply = ReplyRules::Preview(parsed.rule, hits, typed.bytes, TimeOfDay);
  if (!reply) return CString(u"Matches: the reply would pass 65536 bytes and is not sent");
  return CString(u"Matches: replies ") + (reply->empty() ? CString(u"nothing") : CString(FromUtf8(HexPairs(*reply))));
}

CString RuleReading::Import(const std::string& path, std::vector<ReplyRuleSettings>& rules) const {
  const ProfileReading reading = ReadProfileFile(path);
  std::string reason = reading.refusal;
  if (reason.empty() && !reading.profile.replies) reason = "replies: missing";
  if (reason.empty()) reason = ReplyRules::Parse(*reading.profile.replies).refusal;
  if (!reason.empty()) return CString(FromUtf8("Cannot read profile '" + path + "': " + reason));
  rules = *reading.profile.replies;
  return CString();
}

std::string RuleReading::ExportText(const std::vector<ReplyRuleSettings>& rules) const {
  Profile profile;
  profile.replies = rules;
  return WriteProfile(profile);
}
