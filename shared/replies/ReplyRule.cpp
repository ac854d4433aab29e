// A rule read field by field, in the order the dialog shows them.
#include "shared/replies/ReplyRule.h"

ReplyRule::Parsed ReplyRule::Parse(const ReplyRuleSettings& settings, UINT codePage) {
  Parsed parsed;
  parsed.rule.m_settings = settings;
  ReplyPattern::Parsed pattern = ReplyPattern::Parse(settings.when, settings.pattern, settings.hex, codePage);
  if (!pattern.refusal.IsEmpty()) return {{}, std::move(pattern.refusal), "pattern"};
  ReplyTemplate::Parsed reply = ReplyTemplate::Parse(settings.reply, settings.hex, codePage);
  if (!reply.refusal.IsEmpty()) return {{}, std::move(reply.refusal), "reply"};
  if (reply.reply.HighestGroup() > pattern.pattern.GroupCount()) {
    CString refusal;
    refusal.Format(u"Bad token at character %d: {{%d}}", reply.reply.HighestGroupPosition(),
                   reply.reply.HighestGroup());
    return {{}, std::move(refusal), "reply"};
  }
  parsed.rule.m_pattern = std::move(pattern.pattern);
  parsed.rule.m_reply = std::move(reply.reply);
  return parsed;
}

CString ReplyRuleName(const ReplyRuleSettings& settings, std::size_t index) {
  if (!settings.name.empty()) return CString(settings.name);
  CString name;
  name.Format(u"Rule %u", static_cast<std::uint64_t>(index + 1));
  return name;
}
