// A rule's pattern and reply from any text, then a message: parsing never crashes, a reply never
// passes the bound, and filling is the same each time.
//
// Input: byte 0 picks the kind (bits 0-2, mod 5) and hex (bit 3). The rest is cut at the first
// two 0xFF bytes into pattern, reply and message; pattern and reply become text a byte at a time
// (below 0x80 that character, above it one of a few that matter: braces, digits, colons, a
// character outside ASCII), the message stays bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "shared/replies/ReplyRules.h"

namespace {

constexpr char16_t kTokenish[16] = {u'{', u'}', u':', u'r', u'x', u'0', u'1', u'9',
                                    u'\\', u' ', 0x00E9, 0x4E2D, u'(', u')', u'|', 0xD800};

std::u16string TextFrom(std::string_view bytes) {
  std::u16string text;
  for (unsigned char c : bytes) text += c < 0x80 ? char16_t{c} : kTokenish[c & 15];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t first = rest.find('\xff');
  const std::size_t second = first == rest.npos ? rest.npos : rest.find('\xff', first + 1);
  ReplyRuleSettings settings;
  settings.when = static_cast<RuleWhen>((data[0] & 7) % 5);
  settings.hex = (data[0] & 8) != 0;
  settings.pattern = TextFrom(rest.substr(0, first));
  settings.reply = first == rest.npos ? u"{{rx}}" : TextFrom(rest.substr(first + 1, second - first - 1));
  const std::string_view message = second == rest.npos ? std::string_view("message") : rest.substr(second + 1);

  ReplyRules::Parsed parsed = ReplyRules::Parse({settings}, CP_UTF8);
  if (!parsed.refusal.empty()) return 0;
  const auto time = [] { return std::string("01:02:03"); };
  const std::optional<ReplyAnswer> answer = parsed.rules.Answer(message, time);
  if (!answer) return 0;
  if (answer->bytes.size() > kMaxReplyBytes) fuzz::Fail("a reply past the bound");
  if (answer->tooLarge && !answer->tell) fuzz::Fail("the first reply past the bound is not told");
  const std::optional<std::string> preview = ReplyRules::Preview(ReplyRule::Parse(settings, CP_UTF8).rule, 0, message, time);
  if (!answer->tooLarge && preview != answer->bytes) fuzz::Fail("the Test line and the reply differ");
  return 0;
}
