// Reconnect Automatically: after the server ends the connection or an attempt fails, Dorvel tries
// again after 1, 2, 4... s (a second shortened here), shows no box meanwhile, and leaves the
// decision to the user: Disconnect, Connect and turning the item off win over the waits.
#include <algorithm>
#include <chrono>
#include <memory>

#include "client/DorvelApp.h"
#include "platform/testing/Testing.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/Waits.h"

using ::testing::IsEmpty;
using namespace std::chrono_literals;

namespace {

constexpr const char* kItem = "Reconnect Automatically";

std::string LastLogMenuItem(const DialogDriver& driver) {
  const std::vector<std::string> items = testing_support::ContextMenuItems(driver.Item(IDC_LOG_LIST));
  return items.size() < 2 ? std::string() : items[items.size() - 2] + " | " + items.back();
}

}  // namespace

class DorvelReconnectTest : public DorvelTest {
 protected:
  void TurnReconnect(bool on) {
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_LOG_LIST), {kItem}));
    ASSERT_TRUE(testing_support::WaitFor("the choice to apply", [&] { return dialog.m_reconnect.IsOn() == on; }));
  }

  // Connects to the listener's port and returns the server's end.
  TestPeer ConnectTo(TestListener& listener) {
    driver.Type(IDC_PORT, std::to_string(listener.Port()));
    driver.Click(IDC_CONNECT);
    return AcceptFrom(listener);
  }

  TestPeer AcceptFrom(TestListener& listener, int timeoutMs = 5000) {
    TestPeer accepted;
    EXPECT_TRUE(testing_support::WaitFor("Dorvel to connect", [&] {
      if (!accepted.IsOpen()) accepted = listener.TryAccept();
      return accepted.IsOpen() && driver.Text(IDC_CONNECT) == "Disconnect";
    }, timeoutMs));
    return accepted;
  }

  int LinesStartingWith(const std::string& start) const {
    const std::vector<std::string> log = driver.UntimedLines(IDC_LOG_LIST);
    return static_cast<int>(std::count_if(log.begin(), log.end(),
                                          [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
  }

  SendFieldFolders folders;  // the remembered choice stays in the test's own folder
};

TEST_F(DorvelReconnectTest, ComesBackToAServerThatRestartsAfterTheLoggedWaitsWithoutABox) {
  dialog.m_reconnect.m_second = 25ms;
  TurnReconnect(true);
  auto listener = std::make_unique<TestListener>();
  const std::uint16_t port = listener->Port();
  TestPeer peer = ConnectTo(*listener);

  // The server goes away: its connection ends, then nothing listens on its port.
  listener.reset();
  const auto gone = std::chrono::steady_clock::now();
  peer.Close();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Close client socket successfully!"));
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Reconnecting in 4 s."));
  EXPECT_EQ(LinesStartingWith(" Client connect failed with error id 10061"), 2) << "the refused attempts, logged";

  // Back on its port before the third attempt.
  listener = std::make_unique<TestListener>(port);
  TestPeer back = AcceptFrom(*listener);
  const auto elapsed = std::chrono::steady_clock::now() - gone;
  EXPECT_GE(elapsed, (1 + 2 + 4) * 25ms) << "an attempt came before its wait was over";
  for (const char* wait : {"Reconnecting in 1 s.", "Reconnecting in 2 s.", "Reconnecting in 4 s."})
    EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, wait), 1) << wait;
  EXPECT_EQ(LinesStartingWith("Reconnecting in 8 s."), 0);
  EXPECT_THAT(driver.boxes, IsEmpty());

  // A connection made starts the waits again at 1 s.
  back.Reset();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client socket close error, error code:10054."));
  EXPECT_TRUE(testing_support::WaitFor("a wait of 1 s again",
                                       [&] { return driver.CountLines(IDC_LOG_LIST, "Reconnecting in 1 s.") == 2; }));
  AcceptFrom(*listener);
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(DorvelReconnectTest, TheUserDecidesDisconnectConnectAndTurningItOff) {
  dialog.m_reconnect.m_second = 300ms;
  TurnReconnect(true);
  TestPeer peer = ConnectTo(server);

  // Disconnect never starts a reconnect.
  driver.Click(IDC_CONNECT);
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client socket closed"));
  testing_support::PumpFor(400);
  EXPECT_EQ(LinesStartingWith("Reconnecting"), 0);
  EXPECT_FALSE(server.TryAccept().IsOpen());

  // Connect during a wait connects at once, and the wait is over.
  peer = ConnectTo(server);
  peer.Close();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Reconnecting in 1 s."));
  const auto clicked = std::chrono::steady_clock::now();
  driver.Click(IDC_CONNECT);
  peer = AcceptFrom(server);
  EXPECT_LT(std::chrono::steady_clock::now() - clicked, 300ms) << "Connect waited for the wait";
  testing_support::PumpFor(400);
  EXPECT_FALSE(server.TryAccept().IsOpen()) << "the cancelled wait still made an attempt";

  // Turning it off during a wait stops the wait.
  peer.Close();
  ASSERT_TRUE(testing_support::WaitFor("a new wait",
                                       [&] { return driver.CountLines(IDC_LOG_LIST, "Reconnecting in 1 s.") == 2; }));
  TurnReconnect(false);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Reconnecting stopped."), 1);
  testing_support::PumpFor(400);
  EXPECT_FALSE(server.TryAccept().IsOpen());
  EXPECT_TRUE(ButtonReads("Connect"));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

// The choice is the log list's last menu item, after a separator; chosen there it is remembered,
// and --reconnect turns it on for its run alone.
TEST(DorvelReconnectChoiceTest, TheMenuChoiceIsRememberedAndTheOptionHoldsForItsRunOnly) {
  SendFieldFolders folders;
  const auto lastItemOfARun = [](bool choose) {
    CDorvelDlg dialog;
    DialogDriver driver{dialog};
    if (choose) {
      EXPECT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_LOG_LIST), {kItem}));
      testing_support::PumpFor(20);
    }
    return LastLogMenuItem(driver);
  };
  EXPECT_EQ(lastItemOfARun(false), "- | Reconnect Automatically");

  folders.NextRun(DorvelResources().commandLine, {"--reconnect"});
  EXPECT_EQ(lastItemOfARun(false), "- | [x] Reconnect Automatically");
  folders.NextRun(DorvelResources().commandLine, {});
  EXPECT_EQ(lastItemOfARun(false), "- | Reconnect Automatically") << "the option was remembered";

  EXPECT_EQ(lastItemOfARun(true), "- | [x] Reconnect Automatically");
  EXPECT_EQ(lastItemOfARun(false), "- | [x] Reconnect Automatically") << "the choice was not remembered";
  EXPECT_EQ(lastItemOfARun(true), "- | Reconnect Automatically");
  EXPECT_EQ(lastItemOfARun(false), "- | Reconnect Automatically");
}

TEST(DorvelReconnectWaitsTest, DoubleFromOneSecondToSixteenThenStayAtThirtyUntilAConnection) {
  CAutoReconnect reconnect;
  std::vector<int> waits;
  for (int i = 0; i < 8; ++i) waits.push_back(reconnect.NextWaitSeconds());
  EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 30, 30, 30}));
  reconnect.Connected();
  EXPECT_EQ(reconnect.NextWaitSeconds(), 1);
}
