// Dorvel answers its server by itself: a rule from a profile replies to the server's ping with
// pong through the connection's send path, and its log line names no client.
#include <filesystem>
#include <fstream>
#include <optional>

#include "client/DorvelApp.h"
#include "platform/testing/Testing.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/SendFieldFolders.h"

using ::testing::Contains;

namespace {

TEST(DorvelRepliesTest, ARuleAnswersTheServersPingWithPong) {
  SendFieldFolders folders;
  std::filesystem::create_directories(folders.ConfigFolder());
  const std::string path = folders.ConfigFolder() + "/pong.json";
  std::ofstream(path) << R"({"profile": 1, "replies": [
    {"name": "pong", "when": "is", "pattern": "ping\\n", "reply": "pong\\n"}]})";
  folders.NextRun(DorvelResources().commandLine, {"--profile", path});

  TestListener server;
  CDorvelDlg dialog;
  DialogDriver driver{dialog};
  driver.Type(IDC_PORT, std::to_string(server.Port()));
  driver.Click(IDC_CONNECT);
  TestPeer peer;
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    if (!peer.IsOpen()) peer = server.TryAccept();
    return peer.IsOpen() && driver.Text(IDC_CONNECT) == "Disconnect";
  }));
  ASSERT_TRUE(peer.SendAll("ping\n"));
  EXPECT_EQ(peer.WaitToReceive(5), "pong\n");
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), Contains("Replied \"pong\", 5 bytes."));
  EXPECT_EQ(dialog.m_clientSocket.m_counts.bytesSent, 5u);
  // Only a message that is the pattern gets the reply.
  ASSERT_TRUE(peer.SendAll("ping!"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Server message: ping!"));
  EXPECT_EQ(peer.WaitToReceive(6, 100), "pong\n");
}

}  // namespace
