// The profile file: what a good file becomes, that every refusal names its place, and that a
// written profile reads back as it was.
#include "shared/profile/ProfileReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shared/profile/ProfileWriter.h"

namespace {

// Checks reading, refusing and writing of profiles, with one sample that most sections are
// compared against. ReadProfile gives back a profile and a refusal, and an empty refusal means the
// text was accepted, so the tests look at that first. Two tables hold bad inputs with the text
// expected for each. The round trip sends the sample through WriteProfile and back, and the last
// test goes through ReadProfileFile with real files in a temporary folder.
constexpr const char* kMqtt = R"({
  "profile": 1,
  "name": "MQTT broker stub",
  "comment": "Answers as a broker would.",
  "receive": { "hex": true, "split": "length:1:varint:be:0" },
  "send": { "hex": true, "escapes": false, "lineEnding": "crlf" },
  "replies": [
    { "name": "CONNACK", "enabled": true, "when": "starts", "hex": true, "pattern": "10", "reply": "20 02 00 00", "delayMs": 0 },
    { "name": "SUBACK", "when": "matches", "pattern": "^\\x82", "reply": "90 03 {{rx:2:2}} 00", "delayMs": 60000, "enabled": false }
  ],
  "messages": [
    { "name": "PUBLISH", "hex": true, "text": "30 0B" },
    { "text": "caf\u00e9\\r\\n", "escapes": true, "lineEnding": "lf" }
  ]
})";

// The sample leaves some keys out on purpose: the second rule has no hex and the first message no
// lineEnding, and they must come out as false and LineEnding::None.
TEST(ProfileReader, AGoodFileBecomesItsSectionsWithTheirDefaults) {
  const ProfileReading reading = ReadProfile(kMqtt);
  ASSERT_EQ(reading.refusal, "");
  const Profile& p = reading.profile;
  EXPECT_EQ(p.name, u"MQTT broker stub");
  ASSERT_TRUE(p.receive);
  EXPECT_EQ(p.receive->hex, true);
  EXPECT_EQ(p.receive->split, u"length:1:varint:be:0");
  ASSERT_TRUE(p.send);
  EXPECT_EQ(p.send->lineEnding, LineEnding::CrLf);
  ASSERT_TRUE(p.replies);
  ASSERT_EQ(p.replies->size(), 2u);
  const ProfileRule& connack = (*p.replies)[0];
  EXPECT_EQ(connack.when, RuleWhen::Starts);
  EXPECT_TRUE(connack.hex);
  EXPECT_EQ(connack.reply, u"20 02 00 00");
  const ProfileRule& suback = (*p.replies)[1];
  EXPECT_EQ(suback.when, RuleWhen::Matches);
  EXPECT_FALSE(suback.hex);
  EXPECT_FALSE(suback.enabled);
  EXPECT_EQ(suback.pattern, u"^\\x82");
  // The longest delay accepted. The refusal table tries 60001, one past it.
  EXPECT_EQ(suback.delayMs, 60000);
  ASSERT_TRUE(p.messages);
  ASSERT_EQ(p.messages->size(), 2u);
  EXPECT_EQ((*p.messages)[0].name, u"PUBLISH");
  EXPECT_TRUE((*p.messages)[0].hex);
  EXPECT_EQ((*p.messages)[0].lineEnding, LineEnding::None);
  EXPECT_EQ((*p.messages)[1].text, u"caf\u00e9\\r\\n");
  EXPECT_TRUE((*p.messages)[1].escapes);
  EXPECT_EQ((*p.messages)[1].lineEnding, LineEnding::Lf);
}

TEST(ProfileReader, EverySectionIsOptionalAndAnAbsentOneStaysAbsent) {
  // An empty section counts as present with nothing chosen in it, which differs from a section
  // that is left out.
  const ProfileReading reading = ReadProfile(R"({"profile": 1, "send": {}})");
  ASSERT_EQ(reading.refusal, "");
  EXPECT_FALSE(reading.profile.receive);
  ASSERT_TRUE(reading.profile.send);
  EXPECT_FALSE(reading.profile.send->hex);
  EXPECT_FALSE(reading.profile.send->lineEnding);
  EXPECT_FALSE(reading.profile.replies);
  EXPECT_FALSE(reading.profile.messages);
  // An empty list is a list: importing it clears the rules.
  const ProfileReading empty = ReadProfile(R"({"profile": 1, "replies": []})");
  ASSERT_TRUE(empty.profile.replies);
  EXPECT_TRUE(empty.profile.replies->empty());
}

// Shared by two tests that read the last field differently: as the whole refusal for a misplaced
// or wrong value, and as its beginning for text that is not JSON.
struct Refusal {
  const char* name;
  const char* json;
  const char* refusal;
};

TEST(ProfileReader, EveryRefusalNamesItsPlace) {
  // Some inputs have several faults, which pins the order of the checks. The rule with only "whne"
  // also lacks when, pattern and reply, yet the unknown key is what gets reported. Version 2 is
  // refused before its unknown section is looked at. Places count from 0, so the third rule is
  // replies[2].
  const Refusal cases[] = {
      {"a typo is named as such, not as the key it misses", R"({"profile":1,"replies":[{"whne":"is"}]})",
       "replies[0].whne: unknown key"},
      {"an unknown key in the third rule", R"({"profile":1,"replies":[
          {"when":"is","pattern":"","reply":""},{"when":"is","pattern":"","reply":""},{"when":"is","whem":1}]})",
       "replies[2].whem: unknown key"},
      {"an unknown when", R"({"profile":1,"replies":[{"when":"start","pattern":"","reply":""}]})",
       "replies[0].when: must be one of is, starts, contains, ends, matches"},
      {"a missing pattern", R"({"profile":1,"replies":[{"when":"is","reply":""}]})", "replies[0].pattern: missing"},
      {"a missing when", R"({"profile":1,"replies":[{"pattern":"","reply":""}]})", "replies[0].when: missing"},
      {"a delay past a minute", R"({"profile":1,"replies":[{"when":"is","pattern":"","reply":"","delayMs":60001}]})",
       "replies[0].delayMs: must be a whole number from 0 to 60000"},
      {"a negative delay", R"({"profile":1,"replies":[{"when":"is","pattern":"","reply":"","delayMs":-1}]})",
       "replies[0].delayMs: must be a whole number from 0 to 60000"},
      {"a delay with a fraction", R"({"profile":1,"replies":[{"when":"is","pattern":"","reply":"","delayMs":1.5}]})",
       "replies[0].delayMs: must be a whole number from 0 to 60000"},
      {"enabled as text", R"({"profile":1,"replies":[{"when":"is","pattern":"","reply":"","enabled":"yes"}]})",
       "replies[0].enabled: must be true or false"},
      {"a pattern that is a number", R"({"profile":1,"replies":[{"when":"is","pattern":16,"reply":""}]})",
       "replies[0].pattern: must be a string"},
      {"a rule that is no object", R"({"profile":1,"replies":["ping"]})", "replies[0]: must be an object"},
      {"replies that are no list", R"({"profile":1,"replies":{}})", "replies: must be a list"},
      {"an unknown key in receive", R"({"profile":1,"receive":{"hexx":true}})", "receive.hexx: unknown key"},
      {"a split that is no text", R"({"profile":1,"receive":{"split":3}})", "receive.split: must be a string"},
      {"an unknown line ending", R"({"profile":1,"send":{"lineEnding":"CRLF"}})",
       "send.lineEnding: must be one of none, lf, crlf, cr"},
      {"a message's unknown line ending", R"({"profile":1,"messages":[{"text":"","lineEnding":"lf"},{"text":"","lineEnding":1}]})",
       "messages[1].lineEnding: must be one of none, lf, crlf, cr"},
      {"a message without text", R"({"profile":1,"messages":[{"name":"x"}]})", "messages[0].text: missing"},
      {"an unknown section", R"({"profile":1,"scripts":[]})", "scripts: unknown key"},
      {"an empty key is quoted", R"({"profile":1,"":0})", R"([""]: unknown key)"},
      {"a key with a blank and a line feed is quoted", R"({"profile":1,"send":{"line ending\n":"lf"}})",
       R"(send["line ending\n"]: unknown key)"},
      {"no version", R"({"replies":[]})", "profile: missing (the version of the format, 1)"},
      {"a later version, whatever else it holds", R"({"profile":2,"triggers":[]})",
       "profile: version 2 is later than this program reads (1)"},
      {"version 0", R"({"profile":0})", "profile: must be a whole number from 1 to 1000000"},
      {"a version as text", R"({"profile":"1"})", "profile: must be a whole number from 1 to 1000000"},
      {"a list at the top", R"([1])", "profile: must be an object"},
      {"a name that is no text", R"({"profile":1,"name":null})", "name: must be a string"},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT, so one wrong case does not hide those after it; the case name
    // tells which one failed.
    EXPECT_EQ(ReadProfile(c.json).refusal, c.refusal) << c.name;
  }
}

TEST(ProfileReader, TextThatIsNotJsonSaysWhereItStopped) {
  // Columns count from 1. In the comment case, {"profile": 1 and the blank after it fill columns 1
  // to 14, so the first slash is at 15. The bad byte follows 24 good ones and is at 25. The
  // overflowing number is reported by its text instead of a position.
  const Refusal cases[] = {
      {"a trailing comma", "{\"profile\": 1,\n}", "not JSON: line 2, column 1: "},
      {"empty", "", "not JSON: line 1, column 1: "},
      {"a number past any type", "{\"profile\": 1e999}", "not JSON: number overflow parsing '1e999'"},
      {"a comment", "{\"profile\": 1 // v1\n}", "not JSON: line 1, column 15: "},
      {"bytes that are not UTF-8", "{\"profile\": 1, \"name\": \"\xff\"}", "not JSON: line 1, column 25: "},
  };
  for (const auto& c : cases) {
    const std::string refusal = ReadProfile(c.json).refusal;
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix. What follows it is left open.
    EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << c.name << ": " << refusal;
  }
}

TEST(ProfileReader, AWrittenProfileReadsBackAsItWas) {
  const Profile original = ReadProfile(kMqtt).profile;
  const std::string written = WriteProfile(original);
  const ProfileReading again = ReadProfile(written);
  ASSERT_EQ(again.refusal, "") << written;
  // Compares the two written texts, so each field that is written takes part without being named
  // here.
  EXPECT_EQ(WriteProfile(again.profile), written);
  EXPECT_EQ(again.profile.comment, original.comment);
  ASSERT_TRUE(again.profile.replies);
  // Equal texts alone would not notice something lost in the first writing, as it would be missing
  // from both. These values are therefore checked against the sample itself, and they are the ones
  // where a backslash or a non-ASCII character could go wrong.
  EXPECT_EQ((*again.profile.replies)[1].pattern, u"^\\x82");
  EXPECT_EQ((*again.profile.messages)[1].text, u"caf\u00e9\\r\\n");
  // Only the sections it holds: a replies-only export carries no send choices.
  Profile repliesOnly;
  repliesOnly.replies = original.replies;
  const std::string exported = WriteProfile(repliesOnly);
  EXPECT_EQ(exported.find("\"send\""), std::string::npos);
  // The version has to be the first key, on its own line and indented by two blanks.
  EXPECT_EQ(exported.rfind("{\n  \"profile\": 1,\n", 0), 0u) << exported;
}

class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array, not a pointer to the literal, because mkdtemp writes the name it chose over the X
    // characters.
    char folder[] = "/tmp/kd-profile-XXXXXX";
    // A fatal failure here keeps the test body from running. With m_folder empty, its paths would
    // start at the root, as in /good.json.
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::string m_folder;
};

TEST_F(ProfileFileTest, OnlyAPlainFileOfAtMostOneMebibyteIsRead) {
  const std::string good = m_folder + "/good.json";
  std::ofstream(good) << kMqtt;
  EXPECT_EQ(ReadProfileFile(good).refusal, "");

  const std::string fifo = m_folder + "/fifo";
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does. A reader that opened it that way would hang this test rather than fail the
  // comparison.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadProfileFile(fifo).refusal, "not a regular file");  // and does not wait for a writer
  EXPECT_EQ(ReadProfileFile(m_folder).refusal, "not a regular file");
  EXPECT_EQ(ReadProfileFile(m_folder + "/none.json").refusal, "no such file");

  const std::string large = m_folder + "/large.json";
  // Well-formed JSON with a known key, so size is the only ground for refusal. The filler alone is
  // kMaxProfileBytes long, and the 29 characters around it take the file past the limit.
  std::ofstream(large) << "{\"profile\": 1, \"comment\": \"" << std::string(kMaxProfileBytes, 'x') << "\"}";
  EXPECT_EQ(ReadProfileFile(large).refusal, "larger than 1 MiB");
}

}  // namespace
