// A profile's "messages" section: each entry checked for what it means, refused with its place;
// and the shipped profiles' messages.
#include "shared/sending/ProfileMessages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/profile/ProfileReader.h"

namespace {

// The aggregate takes hex, escapes and the line ending before the text, whereas this helper takes
// the text second. Entries made here have no line ending, so the bytes counted against the limit
// come from the text alone.
ProfileMessage Entry(std::u16string name, std::u16string text, bool hex = false, bool escapes = false) {
  return {std::move(name), hex, escapes, LineEnding::None, std::move(text)};
}

// A refusal carries two kinds of position: the entry's index counts from 0, as in messages[1],
// while the character inside its text counts from 1.
TEST(ProfileMessages, ABadEntryIsRefusedWithItsPlace) {
  struct Case {
    const char* name;
    std::vector<ProfileMessage> section;
    std::string refusal;
  };
  // For 0G the wrong digit is character 2 of entry 0. The last row is 8192 single-byte characters,
  // one past the limit. The repeated name is reported at its second use, entry 2, not at the
  // first.
  const Case cases[] = {
      {"good", {Entry(u"a", u"61", true), Entry(u"b", u"\\r\\n", false, true)}, ""},
      {"an empty name", {Entry(u"a", u"x"), Entry(u"", u"x")}, "messages[1].name: missing or empty (the name the menu shows)"},
      {"a name twice", {Entry(u"a", u"x"), Entry(u"b", u"y"), Entry(u"a", u"z")}, "messages[2].name: 'a' is taken already"},
      {"bad hex", {Entry(u"a", u"0G", true)}, "messages[0].text: Bad hex at character 2: G"},
      {"a bad escape", {Entry(u"a", u"\\q", false, true)}, "messages[0].text: Bad escape at character 1: \\q"},
      {"over the send buffer", {Entry(u"a", std::u16string(8192, u'x'))}, "messages[0].text: Send data is over send buffer!"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadProfileMessages(c.section).refusal, c.refusal) << c.name;
}

// The blanks at both ends of the text, the accent in the name and the escape must survive
// unchanged. The escape is kept as typed, not turned into a tab, because the whole message is
// compared.
TEST(ProfileMessages, ReadBackAsWrittenWithTheirChoices) {
  SavedMessage message;
  message.name = u"login \u00e9";
  message.text = u" user\\tpass ";
  message.escapes = true;
  message.lineEnding = LineEnding::CrLf;
  const ProfileMessagesReading read = ReadProfileMessages(ToProfileMessages({message}));
  ASSERT_EQ(read.refusal, "");
  ASSERT_EQ(read.messages.size(), 1u);
  EXPECT_EQ(read.messages[0], message);
}

// Gives the raw section of a profile file, or nullopt if the profile has none. The refusal is
// checked here so that an unreadable file is not taken for a profile without messages.
std::optional<std::vector<ProfileMessage>> ShippedMessages(const char* name) {
  // The path climbs four directories from this source file. Moving the file to another depth
  // breaks it.
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../../profiles" / name;
  const ProfileReading reading = ReadProfileFile(path.string());
  EXPECT_EQ(reading.refusal, "") << name;
  return reading.profile.messages;
}

// The expected publish is 13 bytes: two of fixed header, then the remaining 11, made of two length
// bytes, four of topic and five of payload. Its explicit length is needed because the third byte
// is zero.
TEST(ProfileMessages, TheMqttBrokerShipsAPublishOfHelloToTestAndTheOthersNone) {
  const auto mqtt = ShippedMessages("mqtt-broker.json");
  ASSERT_TRUE(mqtt.has_value());
  const ProfileMessagesReading read = ReadProfileMessages(*mqtt);
  ASSERT_EQ(read.refusal, "");
  ASSERT_EQ(read.messages.size(), 1u);
  // PUBLISH, QoS 0, remaining length 11: topic "test" (length 4), payload "hello".
  EXPECT_EQ(BytesOf(read.messages[0]).bytes, std::string("\x30\x0B\x00\x04testhello", 13));
  for (const char* other : {"modbus-tcp-server.json", "http-ok.json", "redis.json"}) {
    EXPECT_FALSE(ShippedMessages(other).has_value()) << other;
  }
}

}  // namespace
