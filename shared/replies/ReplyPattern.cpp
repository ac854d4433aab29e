// Byte comparisons for the four plain kinds, RE2 for Matches.
#include "shared/replies/ReplyPattern.h"

#include <re2/re2.h>

#include <algorithm>

#include "shared/replies/RuleBytes.h"
#include "shared/sending/OutgoingText.h"
#include "shared/sending/TypedCharacters.h"

namespace {

// The expression as RE2 reads it in Latin-1: ASCII as typed, any other character as its bytes in
// the charset, so "café" matches what a peer in the same charset sends. A character the charset
// cannot hold has no bytes to stand for: it is refused rather than turned into '?', which an
// expression would read as a quantifier.
bool ExpressionBytes(std::u16string_view text, UINT codePage, std::string& bytes, CString& refusal) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t units = CharacterUnits(text, i);
    const std::u16string_view character = text.substr(i, units);
    if (character[0] < 0x80) {
      bytes += static_cast<char>(character[0]);
    } else {
      const std::string converted = ConvertOutgoingText(CString(character), codePage);
      if (converted.empty() || converted == "?") {
        refusal.Format(u"Bad regular expression: %s is not in the charset", CString(character));
        return false;
      }
      bytes += converted;
    }
    i += units;
  }
  return true;
}

}  // namespace

ReplyPattern::Parsed ReplyPattern::Parse(RuleWhen when, std::u16string_view text, bool hex, UINT codePage) {
  Parsed parsed;
  parsed.pattern.m_when = when;
  if (when != RuleWhen::Matches) {
    RuleBytes bytes = ParseRuleBytes(text, hex, 0, codePage);
    if (!bytes.refusal.IsEmpty()) return {{}, std::move(bytes.refusal)};
    parsed.pattern.m_bytes = std::move(bytes.bytes);
    return parsed;
  }
  std::string expression;
  CString refusal;
  if (!ExpressionBytes(text, codePage, expression, refusal)) return {{}, std::move(refusal)};
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  // The dot takes any byte, a line feed too: a message is bytes, not lines.
  options.set_dot_nl(true);
  auto compiled = std::make_shared<const RE2>(expression, options);
  if (!compiled->ok()) {
    CString reason;
    reason.Format(u"Bad regular expression: %s", CString(FromUtf8(compiled->error())));
    return {{}, std::move(reason)};
  }
  parsed.pattern.m_groupCount = compiled->NumberOfCapturingGroups();
  parsed.pattern.m_expression = std::move(compiled);
  return parsed;
}

bool ReplyPattern::Match(std::string_view message, std::array<std::string_view, 10>& groups) const {
  switch (m_when) {
    case RuleWhen::Is:
      return message == m_bytes;
    case RuleWhen::Starts:
      return message.starts_with(m_bytes);
    case RuleWhen::Ends:
      return message.ends_with(m_bytes);
    case RuleWhen::Contains:
      return message.find(m_bytes) != std::string_view::npos;
    case RuleWhen::Matches:
      break;
  }
  if (!m_expression) return false;
  // Groups past 9 cannot be named by a token; asking RE2 for fewer keeps it on its fastest path.
  const int wanted = std::min(m_groupCount, 9);
  std::array<re2::StringPiece, 10> found;
  if (!m_expression->Match(re2::StringPiece(message.data(), message.size()), 0, message.size(), RE2::UNANCHORED,
                           found.data(), wanted + 1))
    return false;
  for (int i = 1; i <= wanted; ++i) groups[static_cast<std::size_t>(i)] = std::string_view(found[i].data(), found[i].size());
  return true;
}
