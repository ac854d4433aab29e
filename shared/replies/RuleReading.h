#pragma once
// The rule dialogs' questions answered by the rules themselves: the refusals of the send field's
// parsers and RE2, the Test line from the rule as it would reply, and profiles for Import… and
// Export… Holds nothing; the dialogs keep the rules while they are open.
#include "platform/ui/dialog/ReplyRuleReader.h"

class RuleReading final : public ReplyRuleReader {
 public:
  CString Refusal(const ReplyRuleSettings& rule, std::string& field) const override;
  CString TestLine(const ReplyRuleSettings& rule, std::uint64_t hits, const CString& message) const override;
  CString Import(const std::string& path, std::vector<ReplyRuleSettings>& rules) const override;
  std::string ExportText(const std::vector<ReplyRuleSettings>& rules) const override;
};
