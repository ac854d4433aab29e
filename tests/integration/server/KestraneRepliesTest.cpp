// Replies on real sockets: rules from a profile answer each client with its own bytes, a delayed
// reply to a client that has gone is dropped, a flood is answered in full with the log kept
// short, and what a run remembers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/testing/Testing.h"
#include "platform/ui/CommandLine.h"
#include "server/KestraneApp.h"
#include "server/KestraneDlg.h"
#include "platform/ui/lists/ReceivedList.h"
#include "platform/ui/sendfield/SendField.h"
#include "shared/replies/AutoReplies.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/TestPeer.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class KestraneRepliesTest : public ::testing::Test {
 protected:
  // A window started with these options, the profile text (if any) in a file named by --profile.
  void Start(const std::string& profile, std::vector<std::string> options = {}) {
    driver.reset();
    dialog.reset();
    if (!profile.empty()) {
      std::filesystem::create_directories(folders.ConfigFolder());
      const std::string path = folders.ConfigFolder() + "/profile.json";
      std::ofstream(path) << profile;
      options.insert(options.begin(), {"--profile", path});
    }
    folders.NextRun(KestraneResources().commandLine, options);
    dialog.emplace();
    driver.emplace(*dialog);
  }

  std::uint16_t Listen() {
    driver->Type(IDC_PORT, "0");
    driver->Click(IDC_LISTEN);
    CString address;
    UINT port = 0;
    if (!dialog->m_listenSocket.GetSockName(address, port)) return 0;
    return static_cast<std::uint16_t>(port);
  }

  TestPeer Connect(std::uint16_t port) {
    const int before = driver->Count(IDC_CLIENT_LIST);
    TestPeer peer = TestPeer::ConnectTo(port);
    EXPECT_TRUE(driver->WaitForCount(IDC_CLIENT_LIST, before + 1)) << "the connection was not listed";
    return peer;
  }

  std::vector<std::string> ReplyLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : driver->UntimedLines(IDC_LOG_LIST))
      if (line.find("eplied") != std::string::npos) lines.push_back(line);
    return lines;
  }

  SendFieldFolders folders;
  std::optional<CKestraneDlg> dialog;
  std::optional<DialogDriver> driver;
};

constexpr const char* kEcho = R"({"profile": 1, "replies": [
  {"name": "ack", "when": "starts", "pattern": "ID:", "reply": "ack {{rx:3}} #{{counter}}\\n"}]})";

TEST_F(KestraneRepliesTest, ARuleAnswersEachOfThreeClientsWithItsOwnBytes) {
  Start(kEcho);
  const std::uint16_t port = Listen();
  std::vector<TestPeer> peers;
  for (int i = 0; i < 3; ++i) peers.push_back(Connect(port));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(peers[i].SendAll("ID:" + std::string(1, static_cast<char>('a' + i))));
  EXPECT_EQ(peers[0].WaitToReceive(9), "ack a #1\n");
  EXPECT_EQ(peers[1].WaitToReceive(9), "ack b #2\n");
  EXPECT_EQ(peers[2].WaitToReceive(9), "ack c #3\n");
  EXPECT_THAT(ReplyLines(), ElementsAre("Client1: replied \"ack\", 9 bytes.", "Client2: replied \"ack\", 9 bytes.",
                                        "Client3: replied \"ack\", 9 bytes."));
  // By the one send path: the client's counts have the reply.
  const CClientSocket* second = dialog->m_listenSocket.FindConnection(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->m_counts.bytesSent, 9u);
  EXPECT_EQ(second->m_counts.sends, 1u);
  // A message no rule matches is listed and gets nothing.
  ASSERT_TRUE(peers[0].SendAll("hello"));
  ASSERT_TRUE(driver->WaitForLine(IDC_RECV_LIST, "Client1 message: hello"));
  EXPECT_EQ(peers[0].WaitToReceive(10, 100), "ack a #1\n");
}

TEST_F(KestraneRepliesTest, ADelayedReplyToAClientThatHasGoneIsDropped) {
  Start(R"({"profile": 1, "replies": [
    {"name": "later", "when": "is", "pattern": "x", "reply": "late", "delayMs": 300}]})");
  const std::uint16_t port = Listen();
  TestPeer leaving = Connect(port);
  TestPeer staying = Connect(port);
  ASSERT_TRUE(leaving.SendAll("x"));
  ASSERT_TRUE(driver->WaitForLine(IDC_RECV_LIST, "Client1 message: x"));
  ASSERT_TRUE(staying.SendAll("x"));
  ASSERT_TRUE(driver->WaitForLine(IDC_RECV_LIST, "Client2 message: x"));
  leaving.Reset();
  ASSERT_TRUE(driver->WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  // Nothing before its time, then the one that stayed gets its reply and the other none.
  EXPECT_EQ(staying.WaitToReceive(4, 100), "");
  EXPECT_EQ(staying.WaitToReceive(4, 2000), "late");
  EXPECT_THAT(ReplyLines(), ElementsAre("Client2: replied \"later\", 4 bytes."));
}

TEST_F(KestraneRepliesTest, AFloodIsAnsweredInFullAndTheLogSumsUpEachSecond) {
  Start(R"({"profile": 1, "replies": [{"when": "is", "pattern": "p", "reply": "q"}]})");
  TestPeer peer = Connect(Listen());
  // One message at a time, each answered before the next goes: each is one read.
  constexpr int kMessages = 10000;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 1; i <= kMessages; ++i) {
    ASSERT_TRUE(peer.SendAll("p"));
    ASSERT_TRUE(testing_support::PumpUntil([&] {
      peer.Drain();
      return peer.Received().size() >= static_cast<std::size_t>(i);
    })) << "reply " << i << " did not arrive";
  }
  EXPECT_EQ(peer.Received(), std::string(kMessages, 'q'));
  // Every reply is in the log, as a line of its own or in a second's summary, which comes once
  // that second is over.
  std::uint64_t said = 0;
  std::uint64_t summaries = 0;
  const auto count = [&] {
    said = summaries = 0;
    for (const std::string& line : ReplyLines()) {
      unsigned more = 0;
      if (std::sscanf(line.c_str(), "Replied %u more times.", &more) == 1) {
        said += more;
        ++summaries;
      } else if (line == "Client1: replied \"Rule 1\", 1 bytes.") {
        ++said;
      } else {
        ADD_FAILURE() << line;
      }
    }
    return said == kMessages;
  };
  EXPECT_TRUE(WaitFor("every reply in the log", count, 3000)) << said;
  // At most 10 lines and one summary a second, however long the flood took (a slow machine, a
  // sanitizer): the log stays far shorter than the flood.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  const std::size_t lines = ReplyLines().size();
  EXPECT_GE(summaries, 1u);
  EXPECT_LE(summaries, static_cast<std::uint64_t>(seconds.count()) + 1);
  EXPECT_LE(lines, 11 * (static_cast<std::size_t>(seconds.count()) + 1));
}

TEST_F(KestraneRepliesTest, TheMenuTurnsRepliesOffAndOnAndAProfileHoldsForItsRunOnly) {
  Start(kEcho);
  TestPeer peer = Connect(Listen());
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver->Item(IDC_RECV_LIST), {"Reply Automatically"}));
  ASSERT_TRUE(peer.SendAll("ID:a"));
  ASSERT_TRUE(driver->WaitForLine(IDC_RECV_LIST, "Client1 message: ID:a"));
  EXPECT_EQ(peer.WaitToReceive(1, 100), "") << "answered with Reply Automatically off";
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver->Item(IDC_RECV_LIST), {"Reply Automatically"}));
  ASSERT_TRUE(peer.SendAll("ID:b"));
  EXPECT_EQ(peer.WaitToReceive(9), "ack b #1\n");

  // The next run, without the profile: the menu's choice is remembered, the profile's rules are not.
  Start("");
  peer = Connect(Listen());
  ASSERT_TRUE(peer.SendAll("ID:a"));
  ASSERT_TRUE(driver->WaitForLine(IDC_RECV_LIST, "Client1 message: ID:a"));
  EXPECT_EQ(peer.WaitToReceive(1, 100), "");
  EXPECT_THAT(ReplyLines(), IsEmpty());
}

TEST_F(KestraneRepliesTest, AProfileThatCannotBeUsedEndsTheStartWithItsPlaceAndReason) {
  std::filesystem::create_directories(folders.ConfigFolder());
  const std::string path = folders.ConfigFolder() + "/bad.json";
  std::ofstream(path) << R"({"profile": 1, "replies": [{"when": "is", "pattern": "", "reply": ""},
    {"when": "is", "pattern": "", "reply": ""}, {"when": "is", "hex": true, "pattern": "01 0", "reply": ""}]})";
  std::vector<std::string> words = {"kestrane", "--profile", path, "--listen"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  const ParsedCommandLine parsed =
      ParseCommandLine(KestraneResources().commandLine, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(parsed.request, ParsedCommandLine::Request::Error);
  EXPECT_EQ(parsed.error, "cannot read profile '" + path + "': replies[2].pattern: Bad hex at character 4: 0");
}

}  // namespace

namespace {

// The profile's split frames the messages the rules see: two Modbus requests in one write are two
// messages, each answered with its own transaction id.
TEST_F(KestraneRepliesTest, TheProfilesSplitFramesWhatTheRulesSee) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../profiles/modbus-tcp-server.json";
  std::ifstream file(path);
  const std::string profile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(profile.empty()) << path;
  Start(profile);
  TestPeer peer = Connect(Listen());
  const std::string first("\x00\x01\x00\x00\x00\x06\x01\x03\x00\x00\x00\x01", 12);
  const std::string second("\x00\x02\x00\x00\x00\x06\x07\x03\x00\x05\x00\x01", 12);
  ASSERT_TRUE(peer.SendAll(first + second.substr(0, 5)));
  ASSERT_TRUE(peer.SendAll(second.substr(5)));
  EXPECT_EQ(peer.WaitToReceive(22), std::string("\x00\x01\x00\x00\x00\x05\x01\x03\x02\x00\x2a"
                                                "\x00\x02\x00\x00\x00\x05\x07\x03\x02\x00\x2a", 22));
}

}  // namespace

namespace {

// What the user edits is kept with the other choices and comes back at the next start, its
// hits not (they count since start).
TEST_F(KestraneRepliesTest, EditedRulesAndTheChoiceAreRememberedForTheNextRun) {
  Start("");
  {
    CAutoReplies replies;
    replies.Attach(nullptr, [](const CString&) {});
    ReplyRuleSettings rule;
    rule.name = u"pong";
    rule.when = RuleWhen::Matches;
    rule.pattern = u"^ping(\\d)$";
    rule.reply = u"pong{{1}}";
    rule.delayMs = 250;
    ASSERT_EQ(replies.Edit({rule}, {7}), "");
    replies.Choose(TRUE);
  }
  Start("");
  TestPeer peer = Connect(Listen());
  ASSERT_TRUE(peer.SendAll("ping4"));
  EXPECT_EQ(peer.WaitToReceive(5), "pong4");
  EXPECT_THAT(ReplyLines(), ElementsAre("Client1: replied \"pong\", 5 bytes."));
}

}  // namespace

namespace {

// A profile's receive and send sections hold for its run, over what is remembered, and are not
// saved; an option given beside it still wins.
TEST_F(KestraneRepliesTest, AProfilesReceiveAndSendChoicesHoldForItsRunOnly) {
  Start(R"({"profile": 1, "receive": {"hex": true, "split": "delimiter:0A"},
            "send": {"hex": true, "lineEnding": "crlf"}})");
  EXPECT_TRUE(CurrentReceiveSettings().showAsHex);
  EXPECT_EQ(CurrentReceiveSettings().split.kind, SplitKind::Delimiter);
  EXPECT_TRUE(CurrentSendSettings().hex);
  EXPECT_EQ(CurrentSendSettings().lineEnding, LineEnding::CrLf);
  Start(R"({"profile": 1, "send": {"lineEnding": "crlf"}})", {"--line-ending", "lf"});
  EXPECT_EQ(CurrentSendSettings().lineEnding, LineEnding::Lf);
  Start("");
  EXPECT_FALSE(CurrentReceiveSettings().showAsHex);
  EXPECT_EQ(CurrentReceiveSettings().split.kind, SplitKind::Read);
  EXPECT_FALSE(CurrentSendSettings().hex);
  EXPECT_EQ(CurrentSendSettings().lineEnding, LineEnding::None);
}

}  // namespace
