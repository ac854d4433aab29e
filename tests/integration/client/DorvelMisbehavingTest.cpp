// Servers that do not play along, and a system that has nothing left to give: a server that never
// says anything, one that never reads, one that resets with sent bytes unread, one whose accept
// queue is full, and no descriptor left for a new socket. The window must go on working and
// report each failure once.
#include "shared/sending/OutgoingQueue.h"
#include "shared/sending/OutgoingText.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/HostileConditions.h"
#include "tests/support/ProcessProbe.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

namespace {

constexpr int kMaxClicks = 5000;
const std::string kClickText(kMaxSendBytes, 'd');

}  // namespace

class DorvelMisbehavingTest : public DorvelTest {
 protected:
  int ClientFd() const { return static_cast<int>(dialog.m_clientSocket.m_hSocket); }

  // Failed connect attempts so far, each reported once: its box, the same text in the log, and
  // the button given back.
  void ExpectConnectFailures(int errorId, std::size_t attempts) {
    ASSERT_EQ(driver.boxes.size(), attempts);
    const std::string text = ToUtf8(driver.boxes.back().text.view());
    EXPECT_THAT(text, StartsWith(" Client connect failed with error id " + std::to_string(errorId) + ": "));
    EXPECT_EQ(driver.boxes.back().type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, text), static_cast<int>(attempts));
    EXPECT_TRUE(ButtonReads("Connect"));
    EXPECT_EQ(dialog.m_clientSocket.m_hSocket, INVALID_SOCKET);
  }
};

TEST_F(DorvelMisbehavingTest, SilentServerCostsNothingAndSendingStillWorks) {
  TestPeer silent = ConnectToServer();
  const PumpCost idle = PumpAndMeasure(300);
  EXPECT_LE(idle.socketWakeUps, 1u) << "a silent connection must not wake the loop";
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0);
  EXPECT_TRUE(ButtonReads("Disconnect"));

  driver.Type(IDC_SEND_TEXT, "anyone?");
  driver.Click(IDC_SEND);
  EXPECT_EQ(silent.WaitToReceive(7), "anyone?");
  driver.Click(IDC_CONNECT);
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client socket closed"));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(DorvelMisbehavingTest, ServerThatNeverReadsFillsTheBuffersThenTheQueueWithoutSpinningOrGrowthPastTheBound) {
  TestPeer deaf = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, kClickText);

  const SendPressing filling = PressSendUntilStalled(driver, IDC_SEND, ClientFd(), deaf.fd(), kMaxClicks);
  ASSERT_TRUE(filling.stalled) << filling.clicks << " clicks queued " << filling.queuedBytes << " bytes";
  EXPECT_LT(filling.slowestClickSeconds, 1.0) << "a click must not wait for the server";

  const PumpCost stalled = PumpAndMeasure(500);
  EXPECT_LE(stalled.socketWakeUps, 2u) << "the loop spins on a connection that cannot take more";
  EXPECT_LT(stalled.cpuSeconds, stalled.wallSeconds / 2) << "the loop spins while the server is stalled";

  const std::string notice = "The server is not reading: ";
  PressSendUntilLogged(driver, IDC_SEND, IDC_LOG_LIST, notice, kMaxClicks);
  const std::size_t waiting = dialog.m_clientSocket.BytesWaiting();
  EXPECT_GT(waiting, OutgoingQueue::kDefaultBound - kClickText.size());
  EXPECT_LE(waiting, OutgoingQueue::kDefaultBound);
  const std::string noticeLine = notice + std::to_string(waiting) + " bytes wait to be sent.";

  const long rssBefore = ProcessStatusKb("VmRSS");
  const SendPressing more = PressSend(driver, IDC_SEND, ClientFd(), deaf.fd(), 500);
  const long rssGrowthKb = ProcessStatusKb("VmRSS") - rssBefore;
  EXPECT_LT(more.slowestClickSeconds, 1.0);
  EXPECT_EQ(dialog.m_clientSocket.BytesWaiting(), waiting);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, noticeLine), 1);
  // 500 clicks carry 4 MB of text.
  if (ResidentMemoryIsMeaningful()) {
    EXPECT_LT(rssGrowthKb, 1024) << "memory grows with clicks that are refused";
  }
  RecordProperty("queued_bytes", std::to_string(filling.queuedBytes + waiting));
  RecordProperty("rss_growth_kb", std::to_string(rssGrowthKb));
  EXPECT_THAT(driver.boxes, IsEmpty());
  EXPECT_TRUE(ButtonReads("Disconnect"));

  ExpectSendingResumes(driver, IDC_SEND_TEXT, IDC_SEND, deaf, filling.queuedBytes + waiting, 'd');
}

TEST_F(DorvelMisbehavingTest, ResetWithSentBytesUnreadIsReportedOnce) {
  TestPeer deaf = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, kClickText);
  const SendPressing filling = PressSendUntilStalled(driver, IDC_SEND, ClientFd(), deaf.fd(), kMaxClicks);
  ASSERT_TRUE(filling.stalled);

  deaf.Reset();
  const std::string reported = "Client socket close error, error code:10054.";
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, reported));
  const PumpCost after = PumpAndMeasure(200);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, reported), 1);
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST), UnorderedElementsAre("Connect server successfully!", reported));
  EXPECT_LE(after.socketWakeUps, 1u);
  EXPECT_TRUE(ButtonReads("Connect"));
  EXPECT_EQ(dialog.m_clientSocket.m_hSocket, INVALID_SOCKET);
  EXPECT_THAT(driver.boxes, IsEmpty());

  EXPECT_TRUE(ConnectToServer().IsOpen());
}

TEST_F(DorvelMisbehavingTest, AttemptHangingOnAFullBacklogLeavesTheWindowResponsiveThenFails) {
  FullBacklogListener full;
  ASSERT_TRUE(full.IsFull()) << "the kernel answered every handshake; no hanging attempt to test";
  driver.Type(IDC_PORT, std::to_string(full.Port()));
  driver.Type(IDC_SEND_TEXT, "too early");
  const auto clickStart = std::chrono::steady_clock::now();
  driver.Click(IDC_CONNECT);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - clickStart).count(), 1.0)
      << "the click waited for the handshake";

  // While the handshake goes unanswered: the loop runs, clicks are handled, nothing spins.
  bool ranFromTheLoop = false;
  testing_support::RunLater(50, [&] { ranFromTheLoop = true; });
  EXPECT_TRUE(WaitFor("ranFromTheLoop", [&] { return ranFromTheLoop; }, 1000));
  driver.Click(IDC_SEND);
  driver.Type(IDC_SEND_TEXT, "typed meanwhile");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "typed meanwhile");
  // Past the first retry of the handshake, which the full queue drops as well.
  const PumpCost waiting = PumpAndMeasure(1500);
  EXPECT_LE(waiting.socketWakeUps, 2u) << "the loop spins while the connect is under way";
  EXPECT_LT(waiting.cpuSeconds, waiting.wallSeconds / 2);
  EXPECT_TRUE(ButtonReads("Connect", false));
  EXPECT_THAT(driver.boxes, IsEmpty());
  EXPECT_THAT(driver.Lines(IDC_LOG_LIST), IsEmpty());

  // Nobody listens any more: the next retry is refused, and that is reported.
  full.Close();
  ASSERT_TRUE(testing_support::PumpUntil([&] { return !driver.boxes.empty(); }, 15000))
      << "the refused retry was never reported";
  testing_support::PumpFor(100);
  ExpectConnectFailures(10061, 1);
  EXPECT_EQ(driver.Count(IDC_LOG_LIST), 1);

  EXPECT_TRUE(ConnectToServer().IsOpen());
}

TEST_F(DorvelMisbehavingTest, ConnectWithNoDescriptorLeftIsReportedAndRecoverable) {
  // One round trip first, with descriptors to spare: whatever the toolkit opens once is open.
  ASSERT_TRUE(ConnectToServer().IsOpen());
  driver.Click(IDC_CONNECT);
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client socket closed"));

  {
    DescriptorsExhausted exhausted;
    ASSERT_TRUE(exhausted.Ok());
    driver.Click(IDC_CONNECT);
    testing_support::PumpFor(100);
    ExpectConnectFailures(10024, 1);
    const PumpCost after = PumpAndMeasure(200);
    EXPECT_EQ(after.socketWakeUps, 0u);

    // Again, while still out of descriptors: reported again, nothing left half done.
    driver.Click(IDC_CONNECT);
    ExpectConnectFailures(10024, 2);
  }

  driver.boxes.clear();
  EXPECT_TRUE(ConnectToServer().IsOpen());
  EXPECT_THAT(driver.boxes, IsEmpty());
}
