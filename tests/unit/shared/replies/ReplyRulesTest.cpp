// The rules: which rule answers a message (each kind, hex and text, groups, order, disabled), what
// each token of a reply gives, and every refusal in the rule dialog's words.
#include "shared/replies/ReplyRules.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The name and the enabled flag keep their defaults; a test that needs another value sets it on
// the returned rule.
ReplyRuleSettings Rule(RuleWhen when, std::u16string pattern, std::u16string reply, bool hex = false) {
  ReplyRuleSettings rule;
  rule.when = when;
  rule.pattern = std::move(pattern);
  rule.reply = std::move(reply);
  rule.hex = hex;
  return rule;
}

// A fixed clock makes the reply of {{time}} comparable.
std::string Time() { return "12:34:56"; }

// Takes only lists that should parse: a refusal fails the test here, before a missing answer can
// be mistaken for a rule that did not match. CP_UTF8 is the charset that turns text patterns and
// replies into bytes.
ReplyRules Parsed(const std::vector<ReplyRuleSettings>& settings) {
  ReplyRules::Parsed parsed = ReplyRules::Parse(settings, CP_UTF8);
  EXPECT_EQ(parsed.refusal, "");
  // The rules are a member of the local and not the local itself, so without std::move the return
  // would copy them.
  return std::move(parsed.rules);
}

// The bytes the rules answer the message with; "-" when no rule answers.
std::string Answer(ReplyRules& rules, std::string_view message) {
  const std::optional<ReplyAnswer> answer = rules.Answer(message, Time);
  // "-" keeps "no rule answered" apart from an empty reply, which comes back as "". A reply that
  // is too large also gives "", so tests of that case look at the ReplyAnswer itself.
  return answer ? answer->bytes : "-";
}

struct MatchCase {
  const char* name;
  ReplyRuleSettings rule;
  std::string message;
  bool matches;
};

TEST(ReplyRules, EachKindMatchesTheBytesItShould) {
  // Messages holding a zero byte use the s suffix: "\xc0\x00"s is two bytes, while the plain
  // literal would end at the zero and become one. The next case, a lone C0, depends on that
  // difference.
  const MatchCase cases[] = {
      {"is: the same bytes", Rule(RuleWhen::Is, u"ping", u"x"), "ping", true},
      {"is: not a longer message", Rule(RuleWhen::Is, u"ping", u"x"), "ping\n", false},
      {"is: bytes, not case", Rule(RuleWhen::Is, u"ping", u"x"), "PING", false},
      {"is, hex", Rule(RuleWhen::Is, u"C0 00", u"D0 00", true), "\xc0\x00"s, true},
      {"is, hex: a zero byte counts", Rule(RuleWhen::Is, u"C0 00", u"D0 00", true), "\xc0", false},
      {"is: an empty pattern matches an empty message", Rule(RuleWhen::Is, u"", u"x"), "", true},
      {"starts", Rule(RuleWhen::Starts, u"10", u"00", true), "\x10\x0c\x00\x04MQTT"s, true},
      {"starts: not further in", Rule(RuleWhen::Starts, u"10", u"00", true), "\x20\x10", false},
      {"contains, escapes", Rule(RuleWhen::Contains, u"\\r\\n\\r\\n", u"x"), "GET / HTTP/1.0\r\n\r\nbody", true},
      {"contains: not a part of it", Rule(RuleWhen::Contains, u"\\r\\n\\r\\n", u"x"), "GET /\r\n\r", false},
      {"ends", Rule(RuleWhen::Ends, u"\\n", u"x"), "line\n", true},
      {"ends: not at the start", Rule(RuleWhen::Ends, u"\\n", u"x"), "\nline", false},
      {"text goes through the charset", Rule(RuleWhen::Is, u"caf\u00e9", u"x"), "caf\xc3\xa9", true},
      {"matches: a search, not the whole", Rule(RuleWhen::Matches, u"ping", u"x"), "*1\r\n$4\r\nping\r\n", true},
      {"matches: anchored", Rule(RuleWhen::Matches, u"^ping$", u"x"), "*1\r\n$4\r\nping\r\n", false},
      {"matches: case-insensitive when asked", Rule(RuleWhen::Matches, u"(?i)^\\*1\r\n\\$4\r\nping", u"x"),
       "*1\r\n$4\r\nPING\r\n", true},
      {"matches: each byte is one character", Rule(RuleWhen::Matches, u"^\\x82.\\x00", u"x"), "\x82\xff\x00"s, true},
      {"matches: the dot takes a line feed", Rule(RuleWhen::Matches, u"^a.b$", u"x"), "a\nb", true},
      {"matches: a zero byte inside", Rule(RuleWhen::Matches, u"b$", u"x"), "a\0b"s, true},
      {"matches: the pattern stays an expression with hex on", Rule(RuleWhen::Matches, u"^32", u"00", true), "32", true},
  };
  for (const auto& c : cases) {
    ReplyRules rules = Parsed({c.rule});
    // Whether a rule matched is read from the reply, so no reply in the table may be "-".
    EXPECT_EQ(Answer(rules, c.message) != "-", c.matches) << c.name;
  }
}

TEST(ReplyRules, TheFirstEnabledRuleThatMatchesAnswersAndOnlyIt) {
  ReplyRuleSettings disabled = Rule(RuleWhen::Starts, u"p", u"disabled");
  disabled.enabled = false;
  // The messages overlap several rules on purpose: "pong" fits the second and third entries, and
  // "ping" the third and fourth, so the order of the list decides which reply comes back.
  std::vector<ReplyRuleSettings> list = {disabled, Rule(RuleWhen::Is, u"pong", u"first"), Rule(RuleWhen::Starts, u"p", u"second"),
                                   Rule(RuleWhen::Contains, u"i", u"third")};
  ReplyRules rules = Parsed(list);
  EXPECT_EQ(Answer(rules, "pong"), "first");
  EXPECT_EQ(Answer(rules, "ping"), "second");
  EXPECT_EQ(Answer(rules, "hi"), "third");
  EXPECT_EQ(Answer(rules, "none"), "-");
  // A rule that would have matched but came later is not counted: "pong" raises only the second
  // entry and "ping" only the third. The disabled rule keeps its place in the list with a count of
  // zero.
  EXPECT_EQ(rules.Hits(), (std::vector<std::uint64_t>{0, 1, 1, 1}));
  const std::optional<ReplyAnswer> answer = rules.Answer("ping", Time);
  ASSERT_TRUE(answer);
  // The index is the place in the list as given, disabled rules included, so "second" is rule 2
  // and not 1.
  EXPECT_EQ(answer->rule, 2u);
}

struct ReplyCase {
  const char* name;
  ReplyRuleSettings rule;
  std::string message;
  std::string reply;
};

TEST(ReplyRules, EachTokenGivesItsBytes) {
  // The length is given because the packet begins with a zero byte, where a plain literal would
  // end at once.
  const std::string modbus("\x00\x07\x00\x00\x00\x06\x11\x03\x00\x00\x00\x01", 12);
  // Offsets in {{rx:offset:count}} start at zero and are clamped to the message: in "abcd", rx:1:2
  // gives "bc", rx:2:10 gives "cd" and rx:9:1 gives nothing. In a hex reply a token stands for raw
  // bytes between the pairs, so for the modbus message rx:0:2 puts in 00 07 and rx:6:1 puts in 11.
  const ReplyCase cases[] = {
      {"the whole message", Rule(RuleWhen::Starts, u"", u"<{{rx}}>"), "ping", "<ping>"},
      {"a range", Rule(RuleWhen::Starts, u"", u"{{rx:1:2}}"), "abcd", "bc"},
      {"to the end", Rule(RuleWhen::Starts, u"", u"{{rx:2}}"), "abcd", "cd"},
      {"a range past the end gives what exists", Rule(RuleWhen::Starts, u"", u"[{{rx:2:10}}]"), "abcd", "[cd]"},
      {"an offset past the end gives nothing", Rule(RuleWhen::Starts, u"", u"[{{rx:9:1}}{{rx:4}}]"), "abcd", "[]"},
      {"a range of zero bytes", Rule(RuleWhen::Starts, u"", u"[{{rx:0:0}}]"), "abcd", "[]"},
      {"groups", Rule(RuleWhen::Matches, u"^(\\w+) (\\w+)", u"{{2}} {{1}}"), "hello world", "world hello"},
      {"a group that took no part is empty", Rule(RuleWhen::Matches, u"^(a)|(b)", u"[{{1}}][{{2}}]"), "b", "[][b]"},
      {"the counter, this hit included", Rule(RuleWhen::Is, u"n", u"#{{counter}}"), "n", "#1"},
      {"the time", Rule(RuleWhen::Is, u"t", u"{{time}}\\n"), "t", "12:34:56\n"},
      {"hex with tokens between the pairs", Rule(RuleWhen::Starts, u"82", u"90 03 {{rx:2:2}} 00", true),
       "\x82\x09\x00\x2a\x00\x04test\x01"s, "\x90\x03\x00\x2a\x00"s},
      {"hex, tokens against the pairs", Rule(RuleWhen::Is, u"41", u"00{{rx}}00", true), "A", "\0A\0"s},
      {"the Modbus answer of the manual", Rule(RuleWhen::Starts, u"", u"{{rx:0:2}} 00 00 00 05 {{rx:6:1}} 03 02 00 2A", true),
       modbus, "\x00\x07\x00\x00\x00\x05\x11\x03\x02\x00\x2a"s},
      {"escapes and charset in a text reply", Rule(RuleWhen::Is, u"PING", u"+PONG\\r\\n\u00e9"), "PING", "+PONG\r\n\xc3\xa9"},
      {"braces that are no token stay", Rule(RuleWhen::Is, u"j", u"{\"a\": {1}}"), "j", "{\"a\": {1}}"},
      {"an empty reply", Rule(RuleWhen::Is, u"e", u""), "e", ""},
  };
  for (const auto& c : cases) {
    // Each case parses its rule anew, so the counter starts from zero and its first reply is "#1".
    ReplyRules rules = Parsed({c.rule});
    EXPECT_EQ(Answer(rules, c.message), c.reply) << c.name;
  }
}

TEST(ReplyRules, TheCounterCountsEachRulesOwnHits) {
  ReplyRules rules = Parsed({Rule(RuleWhen::Is, u"a", u"a{{counter}}"), Rule(RuleWhen::Is, u"b", u"b{{counter}}")});
  EXPECT_EQ(Answer(rules, "a"), "a1");
  EXPECT_EQ(Answer(rules, "a"), "a2");
  // The two hits of the first rule leave this one's counter alone.
  EXPECT_EQ(Answer(rules, "b"), "b1");
  // Hits carried over from the rules as they were before an edit.
  rules.SetHits({41});
  EXPECT_EQ(Answer(rules, "a"), "a42");
  // SetHits was given one count for two rules. This rule had already answered once, so "b1"
  // instead of "b2" shows that a rule without an entry goes back to zero.
  EXPECT_EQ(Answer(rules, "b"), "b1");
  // The Test line shows the next hit's reply and counts nothing.
  const ReplyRule rule = ReplyRule::Parse(Rule(RuleWhen::Is, u"a", u"{{counter}}"), CP_UTF8).rule;
  // The second argument is the hits so far, and the reply shows the number the next hit would
  // have: 7 gives "8".
  EXPECT_EQ(ReplyRules::Preview(rule, 7, "a", Time), "8");
  // A message that does not match gives no value at all, as distinct from an empty reply.
  EXPECT_EQ(ReplyRules::Preview(rule, 7, "b", Time), std::nullopt);
}

TEST(ReplyRules, AReplyPastTheLargestMessageIsNotSentAndToldOnce) {
  // The second rule matches everything as well, so it would answer if the first one let an
  // oversized reply fall through.
  ReplyRules rules = Parsed({Rule(RuleWhen::Starts, u"", u"{{rx}}{{rx}}"), Rule(RuleWhen::Starts, u"", u"never")});
  const std::string half(kMaxReplyBytes / 2, 'x');
  EXPECT_EQ(Answer(rules, half), half + half);  // exactly the largest
  // One byte more in the message makes the doubled reply two bytes longer than the limit. The
  // answer still comes back, with tooLarge set and no bytes, so the caller can tell this from no
  // match.
  const std::optional<ReplyAnswer> first = rules.Answer(half + "y", Time);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->tooLarge);
  EXPECT_TRUE(first->tell);
  EXPECT_TRUE(first->bytes.empty());
  const std::optional<ReplyAnswer> second = rules.Answer(half + "y", Time);
  ASSERT_TRUE(second);  // still this rule's message: the next rule does not answer it instead
  EXPECT_EQ(second->rule, 0u);
  // The tell flag is set for the first oversized reply only; a second one in a row is still marked
  // as this rule's but stays quiet.
  EXPECT_FALSE(second->tell);
  // Only the reply that fitted exactly was counted; the two refused ones did not raise the hits.
  EXPECT_EQ(rules.Hits()[0], 1u);
}

struct RefusalCase {
  const char* name;
  ReplyRuleSettings rule;
  std::u16string refusal;
  std::string field;
};

TEST(ReplyRules, ABadPatternOrReplyIsRefusedInTheSendFieldsWords) {
  // Positions count characters from 1 over the whole field, tokens included. In "90 {{rx}} 0" the
  // token fills characters 4 to 9 and a blank the tenth, so the lone digit is at 11. A group token
  // is checked against the rule's own pattern: {{1}} is refused when the pattern is not an
  // expression, and {{2}} when the expression has one group.
  const RefusalCase cases[] = {
      {"hex pattern", Rule(RuleWhen::Is, u"01 0", u"", true), u"Bad hex at character 4: 0", "pattern"},
      {"escape in a pattern", Rule(RuleWhen::Starts, u"a\\q", u""), u"Bad escape at character 2: \\q", "pattern"},
      {"expression", Rule(RuleWhen::Matches, u"(ab", u""), u"Bad regular expression: missing ): (ab", "pattern"},
      {"hex reply, counted in the whole field", Rule(RuleWhen::Is, u"", u"90 {{rx}} 0", true),
       u"Bad hex at character 11: 0", "reply"},
      {"escape after a token", Rule(RuleWhen::Is, u"", u"{{rx}}\\x4"), u"Bad escape at character 7: \\x", "reply"},
      {"an unknown token", Rule(RuleWhen::Is, u"", u"a{{rx:1:x}}"), u"Bad token at character 2: {{rx:1:x}}", "reply"},
      {"an unclosed token", Rule(RuleWhen::Is, u"", u"ab{{rx"), u"Bad token at character 3: {{", "reply"},
      {"an offset of ten digits", Rule(RuleWhen::Is, u"", u"{{rx:1234567890}}"),
       u"Bad token at character 1: {{rx:1234567890}}", "reply"},
      {"a group of a plain pattern", Rule(RuleWhen::Is, u"", u"x{{1}}"), u"Bad token at character 2: {{1}}", "reply"},
      {"a group past the expression's", Rule(RuleWhen::Matches, u"(a)", u"{{1}}{{2}}"),
       u"Bad token at character 6: {{2}}", "reply"},
      {"a group token of two digits", Rule(RuleWhen::Matches, u"(a)", u"{{10}}"), u"Bad token at character 1: {{10}}", "reply"},
  };
  for (const auto& c : cases) {
    const ReplyRule::Parsed parsed = ReplyRule::Parse(c.rule, CP_UTF8);
    EXPECT_EQ(parsed.refusal.str(), c.refusal) << c.name;
    // The field comes back apart from the message, so a dialog can point at the right box without
    // reading the text.
    EXPECT_EQ(parsed.field, c.field) << c.name;
  }
}

TEST(ReplyRules, AListRefusesWithThePlaceAProfileWouldName) {
  const ReplyRules::Parsed parsed = ReplyRules::Parse(
      {Rule(RuleWhen::Is, u"", u""), Rule(RuleWhen::Is, u"", u""), Rule(RuleWhen::Is, u"01 0", u"", true)}, CP_UTF8);
  // The list adds the place and field in front of the rule's own refusal. The index counts from 0,
  // so the third rule is replies[2].
  EXPECT_EQ(parsed.refusal, "replies[2].pattern: Bad hex at character 4: 0");
  // The two good rules before the bad one are not kept: a refused list yields no rules.
  EXPECT_TRUE(parsed.rules.Empty());
}

TEST(ReplyRules, ARuleWithoutANameIsShownByItsPlace) {
  ReplyRuleSettings named = Rule(RuleWhen::Is, u"", u"");
  named.name = u"CONNACK";
  EXPECT_EQ(ReplyRuleName(named, 0).str(), u"CONNACK");
  // The place passed in counts from 0 but the shown name counts from 1, so 2 becomes "Rule 3",
  // whereas a refusal would call the same rule replies[2].
  EXPECT_EQ(ReplyRuleName(Rule(RuleWhen::Is, u"", u""), 2).str(), u"Rule 3");
}

}  // namespace
