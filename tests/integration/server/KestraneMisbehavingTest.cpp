// Peers that do not play along: one that never says anything, one that never reads what it is
// sent, one that resets with sent bytes still unread. The window must go on working, without
// spinning, growing past the queue's bound, or reporting anything twice.
#include "shared/sending/OutgoingQueue.h"
#include "shared/sending/OutgoingText.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/HostileConditions.h"
#include "tests/support/ProcessProbe.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Enough to fill any loopback buffers a few times over at 8191 bytes a click.
constexpr int kMaxClicks = 5000;
const std::string kClickText(kMaxSendBytes, 'k');

}  // namespace

class KestraneMisbehavingTest : public KestraneTest {
 protected:
  int ServerFd(int clientId) {
    const CClientSocket* connection = dialog.m_listenSocket.FindConnection(clientId);
    return connection ? static_cast<int>(connection->m_hSocket) : -1;
  }
};

TEST_F(KestraneMisbehavingTest, SilentPeerIsListedCostsNothingAndOthersAreServed) {
  const std::uint16_t port = Listen();
  TestPeer silent = Connect(port);
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 127.0.0.1"));

  const PumpCost idle = PumpAndMeasure(300);
  EXPECT_LE(idle.socketWakeUps, 1u) << "a silent connection must not wake the loop";
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0);

  TestPeer talker = Connect(port);
  ASSERT_TRUE(talker.SendAll("hi"));
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client2 message: hi"));
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, "still there?");
  driver.Click(IDC_SEND);
  EXPECT_EQ(silent.WaitToReceive(12), "still there?");
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 2);
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneMisbehavingTest, PeerThatNeverReadsFillsItsBuffersThenItsQueueWithoutSpinningOrGrowthPastTheBound) {
  TestPeer deaf = Connect(Listen());
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, kClickText);
  const int serverFd = ServerFd(1);
  ASSERT_GE(serverFd, 0);

  const SendPressing filling = PressSendUntilStalled(driver, IDC_SEND, serverFd, deaf.fd(), kMaxClicks);
  ASSERT_TRUE(filling.stalled) << filling.clicks << " clicks queued " << filling.queuedBytes << " bytes";
  EXPECT_LT(filling.slowestClickSeconds, 1.0) << "a click must not wait for the peer";

  // Full buffers: the connection is watched for room to send, and none comes.
  const PumpCost stalled = PumpAndMeasure(500);
  EXPECT_LE(stalled.socketWakeUps, 2u) << "the loop spins on a connection that cannot take more";
  EXPECT_LT(stalled.cpuSeconds, stalled.wallSeconds / 2) << "the loop spins while the peer is stalled";

  // What the kernel no longer takes waits whole in the connection's queue, up to its bound; the
  // text that would pass it is refused, and the log says so.
  const std::string notice = "Client1 is not reading: ";
  const int queuedClicks = PressSendUntilLogged(driver, IDC_SEND, IDC_LOG_LIST, notice, kMaxClicks);
  const CClientSocket* connection = dialog.m_listenSocket.FindConnection(1);
  ASSERT_NE(connection, nullptr);
  const std::size_t waiting = connection->BytesWaiting();
  EXPECT_GT(waiting, OutgoingQueue::kDefaultBound - kClickText.size()) << queuedClicks << " clicks";
  EXPECT_LE(waiting, OutgoingQueue::kDefaultBound);
  const std::string noticeLine = notice + std::to_string(waiting) + " bytes wait to be sent.";
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, noticeLine), 1);

  // More clicks are handled at once and refused whole: nothing more is kept, nothing said twice.
  const long rssBefore = ProcessStatusKb("VmRSS");
  const SendPressing more = PressSend(driver, IDC_SEND, serverFd, deaf.fd(), 500);
  const long rssGrowthKb = ProcessStatusKb("VmRSS") - rssBefore;
  EXPECT_LT(more.slowestClickSeconds, 1.0);
  EXPECT_EQ(connection->BytesWaiting(), waiting);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, noticeLine), 1);
  // 500 clicks carry 4 MB of text.
  if (ResidentMemoryIsMeaningful()) {
    EXPECT_LT(rssGrowthKb, 1024) << "memory grows with clicks that are refused";
  }
  RecordProperty("queued_bytes", std::to_string(filling.queuedBytes + waiting));
  RecordProperty("rss_growth_kb", std::to_string(rssGrowthKb));
  EXPECT_THAT(driver.boxes, IsEmpty());

  // Once the peer reads, everything queued arrives, then what is sent next.
  ExpectSendingResumes(driver, IDC_SEND_TEXT, IDC_SEND, deaf, filling.queuedBytes + waiting, 'k');
  EXPECT_EQ(connection->BytesWaiting(), 0u);
}

TEST_F(KestraneMisbehavingTest, ResetWithSentBytesUnreadRemovesTheClientOnce) {
  const std::uint16_t port = Listen();
  TestPeer deaf = Connect(port);
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, kClickText);
  const SendPressing filling = PressSendUntilStalled(driver, IDC_SEND, ServerFd(1), deaf.fd(), kMaxClicks);
  ASSERT_TRUE(filling.stalled);

  deaf.Reset();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  const PumpCost after = PumpAndMeasure(200);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Client1 disconnected!"), 1);
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 0);
  EXPECT_TRUE(dialog.m_listenSocket.m_connections.empty());
  EXPECT_LE(after.socketWakeUps, 1u);
  EXPECT_THAT(driver.boxes, IsEmpty());

  TestPeer next = Connect(port);
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("2: Client2 IP: 127.0.0.1"));
}
