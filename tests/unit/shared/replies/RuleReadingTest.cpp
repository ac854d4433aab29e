// What the rule dialogs are told: the Test line for a typed message, the refusals at OK with the
// field to blame, and Import's box for a profile that cannot be used.
#include "shared/replies/RuleReading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

// The hex flag has no default here, so every case says how its pattern and reply are to be read.
ReplyRuleSettings Rule(RuleWhen when, std::u16string pattern, std::u16string reply, bool hex) {
  ReplyRuleSettings rule;
  rule.when = when;
  rule.pattern = std::move(pattern);
  rule.reply = std::move(reply);
  rule.hex = hex;
  return rule;
}

struct TestLineCase {
  const char* name;
  ReplyRuleSettings rule;
  std::u16string message;
  std::u16string line;
};

TEST(RuleReading, TheTestLineSaysWhatTheRuleWouldDo) {
  // The rule's hex flag also governs how the typed message is read: "ping\\n" has its escape
  // resolved, and "0 0x" is refused as hex. The reply is shown as hex pairs even for a text rule,
  // so "pong" reads 70 6F 6E 67.
  const TestLineCase cases[] = {
      {"CONNACK", Rule(RuleWhen::Starts, u"10", u"20 02 00 00", true), u"10 0C 00 04", u"Matches: replies 20 02 00 00"},
      {"tokens filled in", Rule(RuleWhen::Starts, u"82", u"90 03 {{rx:2:2}} 00", true), u"82 09 00 2A 00",
       u"Matches: replies 90 03 00 2A 00"},
      {"the next hit's counter", Rule(RuleWhen::Is, u"n", u"{{counter}}", false), u"n", u"Matches: replies 38"},
      {"text with escapes", Rule(RuleWhen::Is, u"ping\\n", u"pong", false), u"ping\\n", u"Matches: replies 70 6F 6E 67"},
      {"no match", Rule(RuleWhen::Is, u"ping", u"pong", false), u"pong", u"Does not match"},
      {"an empty reply", Rule(RuleWhen::Is, u"x", u"", false), u"x", u"Matches: replies nothing"},
      {"an empty message says nothing", Rule(RuleWhen::Is, u"", u"x", false), u"", u""},
      {"a bad pattern says so", Rule(RuleWhen::Is, u"0", u"", true), u"00", u"Bad hex at character 1: 0"},
      {"a bad message says so", Rule(RuleWhen::Is, u"00", u"", true), u"0 0x", u"Bad hex at character 4: x"},
  };
  const RuleReading reading;
  for (const auto& c : cases) {
    // The 7 is the hits so far. The counter of the next hit is 8, whose character is the byte 38,
    // which is what that case expects.
    EXPECT_EQ(reading.TestLine(c.rule, 7, CString(c.message)).str(), c.line) << c.name;
  }
}

TEST(RuleReading, ARefusalNamesTheFieldToBlame) {
  const RuleReading reading;
  // One string is reused for the calls below, so each refusal must overwrite the field left by the
  // one before.
  std::string field;
  EXPECT_EQ(reading.Refusal(Rule(RuleWhen::Matches, u"(", u"", false), field).str(),
            u"Bad regular expression: missing ): (");
  EXPECT_EQ(field, "pattern");
  EXPECT_EQ(reading.Refusal(Rule(RuleWhen::Is, u"", u"\\q", false), field).str(), u"Bad escape at character 1: \\q");
  EXPECT_EQ(field, "reply");
  // Acceptance is told by the empty text alone; what the field holds then is not checked.
  EXPECT_TRUE(reading.Refusal(Rule(RuleWhen::Is, u"a", u"b", false), field).IsEmpty());
}

TEST(RuleReading, ImportTakesAProfilesRepliesOrSaysWhyNotAndExportReadsBack) {
  // It has to be a writable array, because mkstemp puts the chosen name over the X characters.
  char path[] = "/tmp/kd-import-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The descriptor served only to create the file; the streams below open it again by name.
  close(fd);
  const RuleReading reading;
  std::vector<ReplyRuleSettings> rules = {Rule(RuleWhen::Is, u"ping", u"pong", false)};
  // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
  // stream still open here could leave Import reading an incomplete file.
  std::ofstream(path) << reading.ExportText(rules);
  std::vector<ReplyRuleSettings> imported;
  EXPECT_TRUE(reading.Import(path, imported).IsEmpty());
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0].reply, u"pong");

  std::ofstream(path) << R"({"profile": 1, "replies": [{"when": "is", "hex": true, "pattern": "01 0", "reply": ""}]})";
  // The list starts with one rule so that a refused import can be seen to leave it in place.
  std::vector<ReplyRuleSettings> untouched = rules;
  // The array's size less one drops the terminating zero, which would otherwise become part of the
  // expected message.
  EXPECT_EQ(reading.Import(path, untouched).str(),
            u"Cannot read profile '" + std::u16string(path, path + sizeof path - 1) +
                u"': replies[0].pattern: Bad hex at character 4: 0");
  EXPECT_EQ(untouched.size(), 1u);
  // Opening the stream again empties the file first. This profile has other settings but no
  // replies, and for Import that is a refusal and not an empty list.
  std::ofstream(path) << R"({"profile": 1, "send": {"hex": true}})";
  EXPECT_EQ(reading.Import(path, untouched).str(),
            u"Cannot read profile '" + std::u16string(path, path + sizeof path - 1) + u"': replies: missing");
  std::remove(path);
}

}  // namespace
