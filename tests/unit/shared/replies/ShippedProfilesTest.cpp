// The four profiles that ship: each reads, and its rules answer the packets of the protocol it
// stands in for, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "shared/profile/ProfileReader.h"
#include "shared/replies/ReplyRules.h"

namespace {

using namespace std::string_literals;

// Reads two digits per step; at a blank it steps back one so that the loop's += 2 lands just after
// it. In "10 0C", i goes 0, 2 (the blank), back to 1, then 3. A single digit left at the end is
// dropped.
std::string Bytes(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    if (hex[i] == ' ') --i;
    else bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

ReplyRules Shipped(const char* name) {
  // The profiles are found from this source file's own path, four directories up from its folder.
  // Moving the file to another depth means changing the number of "..".
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../../profiles" / name;
  const ProfileReading reading = ReadProfileFile(path.string());
  EXPECT_EQ(reading.refusal, "") << name;
  EXPECT_FALSE(reading.profile.comment.empty()) << name;
  // A profile without replies becomes an empty list, which parses without a refusal; the exchanges
  // that expect a reply are what catches it.
  ReplyRules::Parsed rules = ReplyRules::Parse(reading.profile.replies.value_or(std::vector<ReplyRuleSettings>{}), CP_UTF8);
  EXPECT_EQ(rules.refusal, "") << name;
  return std::move(rules.rules);
}

struct Exchange {
  const char* name;
  std::string request;
  std::string reply;  // "-": no reply
};

// One set of rules answers all the exchanges in order, so hits add up across them as they would
// over a running session.
void ExpectAnswers(const char* profile, const std::vector<Exchange>& exchanges) {
  ReplyRules rules = Shipped(profile);
  for (const Exchange& e : exchanges) {
    const std::optional<ReplyAnswer> answer = rules.Answer(e.request, [] { return "00:00:00"s; });
    // "-" stands for no rule having answered, so an empty reply would not pass for silence.
    EXPECT_EQ(answer ? answer->bytes : "-", e.reply) << profile << ": " << e.name;
  }
}

TEST(ShippedProfiles, MqttBrokerAnswersConnectSubscribePublishAndPing) {
  // The packet id of a QoS 1 PUBLISH follows the topic, so its offset moves with the topic's
  // length: after "test" it is at byte 8, after a one-byte topic at byte 5. A remaining length of
  // two bytes (83 has its high bit set) pushes it one further. The rules must find the id in each
  // layout and return it after 40 02.
  ExpectAnswers("mqtt-broker.json", {
      {"CONNECT", Bytes("10 0C 00 04 4D 51 54 54 04 02 00 3C 00 00"), Bytes("20 02 00 00")},
      {"SUBSCRIBE, packet id 1", Bytes("82 09 00 01 00 04 74 65 73 74 00"), Bytes("90 03 00 01 00")},
      {"PUBLISH QoS 1, id 0x1234", Bytes("32 0B 00 04 74 65 73 74 12 34 68 69 21"), Bytes("40 02 12 34")},
      {"PUBLISH QoS 1 retained, one-byte topic", Bytes("33 06 00 01 74 AB CD 78"), Bytes("40 02 AB CD")},
      {"PUBLISH QoS 1, remaining length of two bytes", Bytes("32 83 01 00 01 74 00 07") + std::string(128, 'x'),
       Bytes("40 02 00 07")},
      {"PUBLISH QoS 0 gets nothing", Bytes("30 0A 00 04 74 65 73 74 68 69 21 21"), "-"},
      {"PINGREQ", Bytes("C0 00"), Bytes("D0 00")},
      {"DISCONNECT gets nothing", Bytes("E0 00"), "-"},
  });
}

TEST(ShippedProfiles, ModbusServerAnswersAReadOfOneHoldingRegisterWith42) {
  // The reply repeats the request's transaction id and unit, and its length of 5 covers the unit,
  // the function, the byte count 02 and the value 00 2A, which is 42. The address 0A 0D consists
  // of line-ending bytes, so the rule must accept those as plain data.
  ExpectAnswers("modbus-tcp-server.json", {
      {"read 1 register at 0, unit 1", Bytes("00 01 00 00 00 06 01 03 00 00 00 01"), Bytes("00 01 00 00 00 05 01 03 02 00 2A")},
      {"transaction 0xBEEF, unit 0x11, address 0x0A0D",
       Bytes("BE EF 00 00 00 06 11 03 0A 0D 00 01"), Bytes("BE EF 00 00 00 05 11 03 02 00 2A")},
      {"two registers get nothing", Bytes("00 01 00 00 00 06 01 03 00 00 00 02"), "-"},
      {"function 4 gets nothing", Bytes("00 01 00 00 00 06 01 04 00 00 00 01"), "-"},
  });
}

TEST(ShippedProfiles, RedisAnswersPingInAnyCase) {
  // The "$4" before the word is its length in bytes and is the same in both cases; only the
  // letters differ.
  ExpectAnswers("redis.json", {
      {"redis-cli ping", "*1\r\n$4\r\nping\r\n", "+PONG\r\n"},
      {"PING", "*1\r\n$4\r\nPING\r\n", "+PONG\r\n"},
      {"another command", "*2\r\n$3\r\nget\r\n$1\r\nk\r\n", "-"},
  });
}

TEST(ShippedProfiles, HttpOkAnswersAnyGet) {
  // Content-Length is 3 because the line feed after "OK" belongs to the body; a changed body in
  // the profile needs both changed.
  const std::string ok = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nOK\n";
  ExpectAnswers("http-ok.json", {
      {"curl's GET", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n\r\n", ok},
      {"HEAD", "HEAD / HTTP/1.1\r\n\r\n", "-"},
  });
}

}  // namespace
