#pragma once
// What the rule dialogs ask of the program: they edit a rule's typed text, and the program reads
// it (patterns, templates, profiles live beside its rules, not in the layer).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/CString.h"
#include "platform/text/ReplySettings.h"

class ReplyRuleReader {
 public:
  // Why the rule cannot be used, in the send field's words, and the field to blame ("pattern" or
  // "reply"); an empty text when it can.
  virtual CString Refusal(const ReplyRuleSettings& rule, std::string& field) const = 0;
  // The rule dialog's Test line for a typed message (read as the rule's Hex says): "Matches:
  // replies 20 02 00 00", "Does not match", or why the rule or the message cannot be read. Empty
  // for an empty message.
  virtual CString TestLine(const ReplyRuleSettings& rule, std::uint64_t hits, const CString& message) const = 0;
  // The replies of a profile file; the box's text when it cannot be used, the rules untouched.
  virtual CString Import(const std::string& path, std::vector<ReplyRuleSettings>& rules) const = 0;
  // A profile file that holds these rules and nothing else.
  virtual std::string ExportText(const std::vector<ReplyRuleSettings>& rules) const = 0;

 protected:
  ~ReplyRuleReader() = default;
};
