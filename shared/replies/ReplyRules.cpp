// First match in order; a rule's reply is filled only once it has matched.
#include "shared/replies/ReplyRules.h"

namespace {

// Fills the reply of a rule that matched; false when it would pass kMaxReplyBytes.
bool FillReply(const ReplyRule& rule, std::uint64_t counter, std::string_view message,
               const std::array<std::string_view, 10>& groups, const std::function<std::string()>& timeNow,
               std::string& bytes) {
  ReplyContext context;
  context.message = message;
  context.groups = groups;
  context.counter = counter;
  std::string time;
  if (rule.Reply().UsesTime()) time = timeNow();
  context.time = time;
  return rule.Reply().Fill(context, kMaxReplyBytes, bytes);
}

}  // namespace

ReplyRules::Parsed ReplyRules::Parse(const std::vector<ReplyRuleSettings>& settings, UINT codePage) {
  Parsed parsed;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    ReplyRule::Parsed rule = ReplyRule::Parse(settings[i], codePage);
    if (!rule.refusal.IsEmpty()) {
      return {{}, ProfilePlace("replies", i, rule.field) + ": " + ToUtf8(rule.refusal.view())};
    }
    parsed.rules.m_rules.push_back(std::move(rule.rule));
  }
  parsed.rules.m_hits.assign(settings.size(), 0);
  parsed.rules.m_toldTooLarge.assign(settings.size(), false);
  return parsed;
}

void ReplyRules::SetHits(const std::vector<std::uint64_t>& hits) {
  for (std::size_t i = 0; i < m_hits.size(); ++i) m_hits[i] = i < hits.size() ? hits[i] : 0;
}

std::vector<ReplyRuleSettings> ReplyRules::Settings() const {
  std::vector<ReplyRuleSettings> settings;
  for (const ReplyRule& rule : m_rules) settings.push_back(rule.Settings());
  return settings;
}

std::optional<ReplyAnswer> ReplyRules::Answer(std::string_view message, const std::function<std::string()>& timeNow) {
  std::array<std::string_view, 10> groups{};
  for (std::size_t i = 0; i < m_rules.size(); ++i) {
    const ReplyRule& rule = m_rules[i];
    if (!rule.Settings().enabled || !rule.Pattern().Match(message, groups)) continue;
    ReplyAnswer answer;
    answer.rule = i;
    answer.delayMs = rule.Settings().delayMs;
    if (!FillReply(rule, m_hits[i] + 1, message, groups, timeNow, answer.bytes)) {
      answer.tooLarge = true;
      answer.tell = !m_toldTooLarge[i];
      m_toldTooLarge[i] = true;
      return answer;
    }
    ++m_hits[i];
    return answer;
  }
  return std::nullopt;
}

std::optional<std::string> ReplyRules::Preview(const ReplyRule& rule, std::uint64_t hits, std::string_view message,
                                               const std::function<std::string()>& timeNow) {
  std::array<std::string_view, 10> groups{};
  if (!rule.Pattern().Match(message, groups)) return std::nullopt;
  std::string bytes;
  if (!FillReply(rule, hits + 1, message, groups, timeNow, bytes)) return std::nullopt;
  return bytes;
}
