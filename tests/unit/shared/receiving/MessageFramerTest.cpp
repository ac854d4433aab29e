// The framers: the same bytes give the same messages however the reads cut them, nothing is held
// past the cap, and what is unfinished at the end comes out as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/receiving/SplitFramers.h"

namespace {

// Feeds byte streams to framers in differently cut reads and compares the messages that come out.
// Spec turns a split text into a choice, and Frame makes a framer from it, feeds the reads in
// order and takes the unfinished rest last. The table of cases runs through both parameterised
// tests, once for each cut into two reads and once byte by byte. The tests after those cover
// messages over the cap, impossible lengths, a sink that stops, and the choice that has no framer.
SplitChoice Spec(const char* text) {
  const std::optional<SplitChoice> choice = ParseSplitSpec(text);
  EXPECT_TRUE(choice) << text;
  return choice.value_or(SplitChoice());
}

struct Framed {
  std::vector<std::string> messages;
  std::string unfinished;
};

// Feeds the reads in order, then takes what is unfinished, as a connection's end does.
Framed Frame(const SplitChoice& split, const std::vector<std::string>& reads) {
  const std::unique_ptr<MessageFramer> framer = MakeMessageFramer(split);
  Framed framed;
  for (const std::string& read : reads) {
    framer->Feed(read, [&](std::string_view message) {
      // Copies the bytes, so the result does not depend on how long the view stays valid.
      // Returning true asks for the next message.
      framed.messages.emplace_back(message);
      return true;
    });
  }
  framed.unfinished = framer->TakeUnfinished();
  return framed;
}

// Messages keep their delimiter or length header, so the messages and the unfinished part joined
// together give the stream again.
struct Case {
  const char* name;
  const char* split;
  std::string stream;
  std::vector<std::string> messages;
  std::string unfinished;
};

// Takes ints so that values above 0x7F can be listed without a cast at each one. Zero bytes are
// kept, where a string literal read as a C string would end at the first.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

const std::string kModbusRead = Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x11, 0x03, 0x00, 0x6B, 0x00, 0x03});
const std::string kModbusWrite = Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x06, 0x11, 0x06, 0x00, 0x01, 0x00, 0x03});
const std::string kMqttConnect = Bytes({0x10, 0x0C, 0x00, 0x04, 'M', 'Q', 'T', 'T', 0x04, 0x02, 0x00, 0x3C, 0x00, 0x00});
const std::string kMqttPublish = Bytes({0x30, 0x07, 0x00, 0x01, 't', 'h', 'e', 'y', '!'});
const std::string kMqttDisconnect = Bytes({0xE0, 0x00});

// A message whose MQTT length takes `digits` varint bytes: 127, 16383, 2097151 need 1, 2, 3.
std::string MqttOfLength(std::size_t length) {
  std::string message(1, '\x30');
  // Writes seven bits at a time, lowest first, with the high bit set while more follow. 200 is 72
  // + 1 * 128 and becomes C8 01; 20000 becomes A0 9C 01. The test for the end comes after the
  // append, so length 0 still gets its one byte.
  for (std::size_t rest = length;;) {
    const auto digit = static_cast<char>(rest % 128);
    rest /= 128;
    message += rest ? static_cast<char>(digit | 0x80) : digit;
    if (!rest) break;
  }
  return message + std::string(length, 'm');
}

// A length split names the offset, size and byte order of the length field and a number to add.
// The whole message is offset + size + value + that number: 4 + 2 + 6 + 0 = 12 for Modbus, 0 + 4 +
// 6 - 4 = 6 where the length counts itself, 0 + 2 + 3 + 2 = 7 with the trailer. In the overlapping
// case the first "aa" ends the message, and the third "a" is not matched again with the second.
const Case kCases[] = {
    {"DelimiterLines", "delimiter:0a", "one\ntwo\n\nthree", {"one\n", "two\n", "\n"}, "three"},
    {"DelimiterOfTwoBytes", "delimiter:0d0a", "a\rb\r\nc\r\n\r", {"a\rb\r\n", "c\r\n"}, "\r"},
    {"DelimiterOverlapping", "delimiter:6161", "xaaay", {"xaa"}, "ay"},
    {"ModbusTcpTwoRequests", "length:4:2:be:0", kModbusRead + kModbusWrite, {kModbusRead, kModbusWrite}, ""},
    {"ModbusHeaderUnfinished", "length:4:2:be:0", kModbusRead + kModbusWrite.substr(0, 5), {kModbusRead},
     kModbusWrite.substr(0, 5)},
    {"MqttConnectPublishDisconnect", "length:1:varint:be:0", kMqttConnect + kMqttPublish + kMqttDisconnect,
     {kMqttConnect, kMqttPublish, kMqttDisconnect}, ""},
    {"MqttVarintTwoBytes", "length:1:varint:be:0", MqttOfLength(200) + kMqttDisconnect, {MqttOfLength(200), kMqttDisconnect}, ""},
    {"MqttVarintThreeBytes", "length:1:varint:be:0", MqttOfLength(20000) + kMqttDisconnect,
     {MqttOfLength(20000), kMqttDisconnect}, ""},
    {"LengthCountsItself", "length:0:4:be:-4", Bytes({0, 0, 0, 6, 'h', 'i', 0, 0, 0, 4, 0, 0, 0, 6, 'x'}),
     {Bytes({0, 0, 0, 6, 'h', 'i'}), Bytes({0, 0, 0, 4})}, Bytes({0, 0, 0, 6, 'x'})},
    {"LengthLittleEndianWithTrailer", "length:0:2:le:2", Bytes({3, 0, 'a', 'b', 'c', 0xC1, 0xC2, 1}),
     {Bytes({3, 0, 'a', 'b', 'c', 0xC1, 0xC2})}, Bytes({1})},
    {"LengthOneByte", "length:0:1:be:0", Bytes({2, 'a', 'b', 0, 1, 'z'}), {Bytes({2, 'a', 'b'}), Bytes({0}), Bytes({1, 'z'})}, ""},
    {"Fixed", "fixed:3", "abcdefgh", {"abc", "def"}, "gh"},
    {"PauseHoldsEverything", "pause:100", "abc\ndef", {}, "abc\ndef"},
};

class MessageFramerTest : public ::testing::TestWithParam<Case> {};

TEST_P(MessageFramerTest, EveryCutIntoTwoReadsGivesTheSameMessages) {
  const Case& c = GetParam();
  const SplitChoice split = Spec(c.split);
  const Framed whole = Frame(split, {c.stream});
  EXPECT_EQ(whole.messages, c.messages);
  EXPECT_EQ(whole.unfinished, c.unfinished);
  // Both ends are included, so the first and last rounds also feed an empty read, which must
  // change nothing.
  for (std::size_t cut = 0; cut <= c.stream.size(); ++cut) {
    const Framed framed = Frame(split, {c.stream.substr(0, cut), c.stream.substr(cut)});
    EXPECT_EQ(framed.messages, c.messages) << "cut at " << cut;
    EXPECT_EQ(framed.unfinished, c.unfinished) << "cut at " << cut;
  }
}

TEST_P(MessageFramerTest, ByteByByteGivesTheSameMessages) {
  const Case& c = GetParam();
  std::vector<std::string> reads;
  // Makes the framer stop and resume at each byte in one run, where a cut in two resumes only
  // once.
  for (const char byte : c.stream) reads.emplace_back(1, byte);
  const Framed framed = Frame(Spec(c.split), reads);
  EXPECT_EQ(framed.messages, c.messages);
  EXPECT_EQ(framed.unfinished, c.unfinished);
}

// The names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, MessageFramerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(MessageFramerVarintTest, FourByteLengthIsReadWhole) {
  // 2,097,152 takes four varint bytes: 80 80 80 01. Over the cap, so it comes in capped pieces.
  const std::string header = Bytes({0x30, 0x80, 0x80, 0x80, 0x01});
  const std::string body(2097152, 'b');
  const Framed framed = Frame(Spec("length:1:varint:be:0"), {header + body + kMqttDisconnect});
  std::size_t total = 0;
  for (const std::string& message : framed.messages) {
    EXPECT_LE(message.size(), kMaxMessageBytes);
    total += message.size();
  }
  // Fatal, because back() on an empty list is undefined.
  ASSERT_GE(framed.messages.size(), 2u);
  EXPECT_EQ(framed.messages.back(), kMqttDisconnect) << "the stream stays in step after the long message";
  EXPECT_EQ(total, header.size() + body.size() + kMqttDisconnect.size());
}

TEST(MessageFramerCapTest, NothingHoldsMoreThanTheCapAndTheNextRowGoesOnFromThere) {
  struct Row {
    const char* split;
    std::string stream;
    std::vector<std::size_t> sizes;
    std::size_t unfinished;
  };
  const std::size_t cap = kMaxMessageBytes;
  // In the last row the header is 0x00011170 = 70,000, so the message is 70,004 bytes with its
  // header. What is left after the first piece must not be read as a new header, or the five-byte
  // message at the end would be lost.
  const Row rows[] = {
      {"delimiter:0a", std::string(cap + 10, 'x') + "\n", {cap, 11}, 0},
      {"pause:50", std::string(2 * cap + 3, 'x'), {cap, cap}, 3},
      // A header that claims 70,000 bytes: the first 65,536, then the rest, then a new message.
      {"length:0:4:be:0", Bytes({0, 1, 0x11, 0x70}) + std::string(70000, 'y') + Bytes({0, 0, 0, 1, 'z'}),
       {cap, 70004 - cap, 5}, 0},
  };
  for (const Row& row : rows) {
    // Reads of 1000 bytes put the cap in the middle of a read, as 65,536 is no multiple of 1000;
    // reads of 65,536 put it on an edge.
    for (const std::size_t readSize : {std::size_t{1000}, std::size_t{65536}}) {
      std::vector<std::string> reads;
      for (std::size_t at = 0; at < row.stream.size(); at += readSize) reads.push_back(row.stream.substr(at, readSize));
      const Framed framed = Frame(Spec(row.split), reads);
      std::vector<std::size_t> sizes;
      std::string joined;
      for (const std::string& message : framed.messages) {
        sizes.push_back(message.size());
        joined += message;
      }
      EXPECT_EQ(sizes, row.sizes) << row.split << " in reads of " << readSize;
      EXPECT_EQ(framed.unfinished.size(), row.unfinished) << row.split;
      EXPECT_EQ(joined + framed.unfinished, row.stream) << "nothing is lost: " << row.split;
    }
  }
}

TEST(MessageFramerImpossibleTest, ALengthSmallerThanItsHeaderListsTheBytesAsTheyCame) {
  // Each header gives 4 + 2 - 8 = -2 bytes.
  const std::unique_ptr<MessageFramer> framer = MakeMessageFramer(Spec("length:0:4:be:-8"));
  std::vector<std::string> messages;
  const auto sink = [&](std::string_view message) {
    messages.emplace_back(message);
    return true;
  };
  framer->Feed(Bytes({0, 0, 0, 2, 'o', 'k'}), sink);
  EXPECT_EQ(messages, std::vector<std::string>{Bytes({0, 0, 0, 2, 'o', 'k'})});
  EXPECT_EQ(framer->TakeImpossibleLength(), -2);
  EXPECT_EQ(framer->TakeImpossibleLength(), std::nullopt) << "told once for each time";
  // A header not yet whole waits; then the read is listed as it came.
  framer->Feed(Bytes({0, 0}), sink);
  EXPECT_EQ(messages.size(), 1u);
  // Completes the header begun by the read before: 4 + 3 - 8 = -1. The two bytes held back come
  // out in front of this read, as one message.
  framer->Feed(Bytes({0, 3, 'a'}), sink);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], Bytes({0, 0, 0, 3, 'a'}));
}

TEST(MessageFramerStopTest, ASinkThatStopsEndsTheFeedAtOnce) {
  const std::unique_ptr<MessageFramer> framer = MakeMessageFramer(Spec("delimiter:0a"));
  int calls = 0;
  // The sink accepts the first message and refuses the second, so "c" is never delivered and Feed
  // passes the stop on as false.
  EXPECT_FALSE(framer->Feed("a\nb\nc\n", [&](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// A default choice gives a null pointer, so a caller has to test for it before feeding.
TEST(MessageFramerReadTest, ByReadHasNoFramer) { EXPECT_EQ(MakeMessageFramer(SplitChoice()), nullptr); }

}  // namespace
