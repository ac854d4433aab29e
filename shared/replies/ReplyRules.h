#pragma once
// The rules in their order, with their hits since start: the first enabled rule that matches a
// message answers it, and a message gets at most one answer. Pure: the caller sends the reply
// and says it in the log.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"
#include "shared/replies/ReplyRule.h"

// A reply may carry at most a largest message's worth of bytes.
inline constexpr std::size_t kMaxReplyBytes = 65536;

struct ReplyAnswer {
  std::size_t rule = 0;  // index in the list
  std::string bytes;     // empty when tooLarge
  int delayMs = 0;
  // The reply would pass kMaxReplyBytes and is not sent; tell is true the first time for the
  // rule, so the log says it once.
  bool tooLarge = false;
  bool tell = false;
};

class ReplyRules {
 public:
  struct Parsed;
  // Every rule read; the first that cannot be is refused as "replies[I].field: reason", the
  // place a profile file would give.
  static Parsed Parse(const std::vector<ReplyRuleSettings>& settings, UINT codePage = CP_THREAD_ACP);

  // hits: one count per rule, as a list of the same rules had them (absent ones start at 0).
  void SetHits(const std::vector<std::uint64_t>& hits);
  const std::vector<std::uint64_t>& Hits() const { return m_hits; }
  std::vector<ReplyRuleSettings> Settings() const;
  // The rule at index as the log names it (ReplyRuleName).
  CString Name(std::size_t index) const { return ReplyRuleName(m_rules[index].Settings(), index); }
  bool Empty() const { return m_rules.empty(); }

  // The answer of the first enabled rule that matches, counting its hit; nothing when none
  // matches. timeNow gives "HH:MM:SS", asked only of a reply with a {{time}} token.
  std::optional<ReplyAnswer> Answer(std::string_view message, const std::function<std::string()>& timeNow);

  // What rule would reply to message as its next hit, without counting it: the rule dialog's Test
  // line. Nothing when it does not match.
  static std::optional<std::string> Preview(const ReplyRule& rule, std::uint64_t hits, std::string_view message,
                                            const std::function<std::string()>& timeNow);

 private:
  std::vector<ReplyRule> m_rules;
  std::vector<std::uint64_t> m_hits;
  std::vector<bool> m_toldTooLarge;
};

struct ReplyRules::Parsed {
  ReplyRules rules;
  std::string refusal;  // UTF-8, "replies[2].pattern: Bad hex at character 4: 0"; empty when good
};
