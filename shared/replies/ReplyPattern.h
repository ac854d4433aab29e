#pragma once
// What a rule looks for in a message: bytes that the message is, starts with, contains or ends
// with, or an RE2 expression over the bytes (Latin-1, so each byte is one character, and linear
// time, so no pattern can stall the loop in a flood). Pure: no socket, no window.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"
#include "shared/profile/Profile.h"

namespace re2 {
class RE2;
}

class ReplyPattern {
 public:
  struct Parsed;
  // The pattern field's text. For the four byte kinds it is hex or text with escapes, refused in
  // the send field's words; for Matches it is an expression, refused as "Bad regular
  // expression: <RE2's reason>". In an expression, a character outside ASCII stands for its
  // bytes in the charset, as typed text does.
  static Parsed Parse(RuleWhen when, std::u16string_view text, bool hex, UINT codePage = CP_THREAD_ACP);

  // Whether the message matches; for Matches, groups[1..9] get the expression's groups (empty
  // for one that took no part), the others are left alone.
  bool Match(std::string_view message, std::array<std::string_view, 10>& groups) const;
  // The expression's groups, 0 for the byte kinds.
  int GroupCount() const { return m_groupCount; }

 private:
  RuleWhen m_when = RuleWhen::Is;
  std::string m_bytes;
  std::shared_ptr<const re2::RE2> m_expression;  // shared: a rule list is copied as a value
  int m_groupCount = 0;
};

struct ReplyPattern::Parsed {
  ReplyPattern pattern;
  CString refusal;  // empty when the text is good
};
