// Kestrane's own option table on its real window: --listen presses Listen as a click does, with
// its log lines and its boxes.
#include "platform/ui/StartInput.h"
#include "server/KestraneApp.h"
#include "tests/integration/server/KestraneFixture.h"

namespace {

using ::testing::ElementsAre;

class KestraneCommandLineTest : public KestraneTest {
 protected:
  // Parses the words with Kestrane's table and applies them to the open window.
  void Start(std::vector<std::string> words) {
    words.insert(words.begin(), "kestrane");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    const ParsedCommandLine parsed =
        ParseCommandLine(KestraneResources().commandLine, static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(parsed.request, ParsedCommandLine::Request::Run) << parsed.error;
    ApplyStartInput(dialog.m_hWnd, parsed.inputs);
  }
};

TEST_F(KestraneCommandLineTest, ListenWithAPortListensThereAndAPeerIsListed) {
  Start({"--listen", "--address", "127.0.0.1", "--port", "0"});
  CString address;
  UINT port = 0;
  ASSERT_TRUE(dialog.m_listenSocket.GetSockName(address, port)) << "not listening";
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST),
              ElementsAre("Server create socket on IP: 127.0.0.1, Port = 0.", "Server socket is listening!"));

  TestPeer peer = Connect(static_cast<std::uint16_t>(port));
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 127.0.0.1"));
  EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(KestraneCommandLineTest, ABadPortBringsTheBoxAClickBrings) {
  Start({"--port", "68x", "--listen"});
  EXPECT_EQ(driver.Text(IDC_PORT), "68x");
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Enter a positive integer."));
}

}  // namespace
