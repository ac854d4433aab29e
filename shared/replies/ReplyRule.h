#pragma once
// One rule ready to answer: its settings as the user keeps them, its pattern and its reply read
// once. Pure: no socket, no window.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"
#include "shared/profile/Profile.h"
#include "shared/replies/ReplyPattern.h"
#include "shared/replies/ReplyTemplate.h"

class ReplyRule {
 public:
  struct Parsed;
  // The rule's pattern, then its reply; a group token past the expression's groups is refused,
  // since it could never give a byte.
  static Parsed Parse(const ReplyRuleSettings& settings, UINT codePage = CP_THREAD_ACP);

  const ReplyRuleSettings& Settings() const { return m_settings; }
  const ReplyPattern& Pattern() const { return m_pattern; }
  const ReplyTemplate& Reply() const { return m_reply; }

 private:
  ReplyRuleSettings m_settings;
  ReplyPattern m_pattern;
  ReplyTemplate m_reply;
};

struct ReplyRule::Parsed {
  ReplyRule rule;
  CString refusal;    // in the rule dialog's words; empty when the rule is good
  std::string field;  // "pattern" or "reply": where the refusal belongs
};

// The rule as lists and logs name it: its name, or "Rule N" (N from 1) when it has none.
CString ReplyRuleName(const ReplyRuleSettings& settings, std::size_t index);
