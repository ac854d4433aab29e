#pragma once
// A rule of the automatic replies as the user keeps it: the fields of the rule dialog, typed
// text unread. Plain data, free of the toolkit, so that the layer's dialogs edit what the
// programs' rules are made from; the programs read the text (shared/replies/).
#include <array>
#include <string>
#include <string_view>
#include <utility>

enum class RuleWhen { Is, Starts, Contains, Ends, Matches };

// The names of RuleWhen in a profile, in the order the rule dialog offers them.
inline constexpr std::array<std::pair<RuleWhen, std::string_view>, 5> kRuleWhenNames{{
    {RuleWhen::Is, "is"},
    {RuleWhen::Starts, "starts"},
    {RuleWhen::Contains, "contains"},
    {RuleWhen::Ends, "ends"},
    {RuleWhen::Matches, "matches"},
}};

struct ReplyRuleSettings {
  std::u16string name;  // empty: the rule is shown as "Rule N"
  bool enabled = true;
  RuleWhen when = RuleWhen::Is;
  bool hex = false;  // pattern (but for Matches, always an expression) and reply as hex pairs
  std::u16string pattern;
  std::u16string reply;
  int delayMs = 0;  // 0 to kMaxReplyDelayMs

  friend bool operator==(const ReplyRuleSettings&, const ReplyRuleSettings&) = default;
};

inline constexpr int kMaxReplyDelayMs = 60000;
