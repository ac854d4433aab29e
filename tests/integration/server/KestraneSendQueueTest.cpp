// The connection's queue: what the kernel does not take waits whole, in order, and goes as the
// peer reads, whether typed, repeated, sent to several, or still waiting at a Disconnect.
#include <functional>

#include "platform/testing/Testing.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/Waits.h"

using ::testing::IsEmpty;
using testing_support::RepeatSendAnswer;
using testing_support::RowClick;

namespace {

// Marked at both ends, so that a cut text cannot pass for whole ones.
const std::string kText = "<" + std::string(8189, 'q') + ">";
constexpr int kMaxClicks = 5000;

// Whether the bytes are exactly `count` copies of kText.
::testing::AssertionResult WholeTexts(const std::string& bytes, std::size_t count) {
  if (bytes.size() != count * kText.size())
    return ::testing::AssertionFailure() << bytes.size() << " bytes, not " << count << " texts";
  for (std::size_t at = 0; at < bytes.size(); at += kText.size())
    if (bytes.compare(at, kText.size(), kText) != 0)
      return ::testing::AssertionFailure() << "text " << at / kText.size() << " is not whole";
  return ::testing::AssertionSuccess();
}

}  // namespace

class KestraneSendQueueTest : public KestraneTest {
 protected:
  void TearDown() override { testing_support::SetRepeatSendHandler(nullptr); }

  CClientSocket& Connection(int clientId) { return *dialog.m_listenSocket.FindConnection(clientId); }

  // Clicks Send until the connection's queue holds bytes: the kernel's buffers toward a peer that
  // does not read are full. The clicks it took; each between runs the loop, and `between`.
  int ClickUntilQueued(int clientId, const std::function<void()>& between = [] {}) {
    for (int clicks = 1; clicks <= kMaxClicks; ++clicks) {
      driver.Click(IDC_SEND);
      between();
      testing_support::PumpFor(1);
      if (Connection(clientId).BytesWaiting() > 0) return clicks;
    }
    ADD_FAILURE() << "nothing was queued after " << kMaxClicks << " clicks";
    return kMaxClicks;
  }
};

TEST_F(KestraneSendQueueTest, RepeatToAPeerThatReadsOnlyAtTheEndDeliversEveryTextWholeAndInOrder) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, kText);
  const int clicks = ClickUntilQueued(1);

  testing_support::SetRepeatSendHandler([](const RepeatSendAnswer&) { return RepeatSendAnswer{"10", "200", IDOK}; });
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Repeat Send\u2026"}));
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Repeat stopped after 200 sends.", 15000));
  EXPECT_GT(Connection(1).BytesWaiting(), 200 * kText.size()) << "the repeat's texts did not wait";

  const std::size_t texts = static_cast<std::size_t>(clicks) + 200;
  EXPECT_TRUE(WholeTexts(peer.WaitToReceive(texts * kText.size(), 15000), texts));
  EXPECT_EQ(Connection(1).BytesWaiting(), 0u);
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneSendQueueTest, SendToTwoClientsServesTheReaderAtOnceAndTheOtherWhenItReads) {
  const std::uint16_t port = Listen();
  TestPeer deaf = Connect(port);
  TestPeer reader = Connect(port);
  SelectClient("1: ");
  testing_support::ClickListRow(driver.Item(IDC_CLIENT_LIST), 1, RowClick::Control);
  driver.Type(IDC_SEND_TEXT, kText);

  // The reader keeps up as the clicks come; the deaf one's texts pile up in its queue.
  int clicks = ClickUntilQueued(1, [&] { reader.Drain(); });
  for (int i = 0; i < 100; ++i, ++clicks) driver.Click(IDC_SEND);
  const std::size_t texts = static_cast<std::size_t>(clicks);
  EXPECT_TRUE(WholeTexts(reader.WaitToReceive(texts * kText.size()), texts));
  EXPECT_EQ(Connection(2).BytesWaiting(), 0u);
  EXPECT_GT(Connection(1).BytesWaiting(), 100 * kText.size());

  EXPECT_TRUE(WholeTexts(deaf.WaitToReceive(texts * kText.size()), texts));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneSendQueueTest, DisconnectWithBytesWaitingSendsThemAllThenTheEndOfTheStream) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, kText);
  int clicks = ClickUntilQueued(1);
  for (int i = 0; i < 50; ++i, ++clicks) driver.Click(IDC_SEND);

  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_CLIENT_LIST), {"Disconnect"}));
  // The entry goes at once, as with any Disconnect; the bytes follow as the peer reads.
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), IsEmpty());

  const std::size_t texts = static_cast<std::size_t>(clicks);
  EXPECT_TRUE(WholeTexts(peer.WaitToReceive(texts * kText.size()), texts));
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    peer.Drain();
    return peer.PeerClosed();
  })) << "no end of stream after the bytes";
  EXPECT_FALSE(peer.ResetByPeer());
  EXPECT_EQ(peer.Received().size(), texts * kText.size());
}

TEST_F(KestraneSendQueueTest, ARepeatStopsWithItsUsualLineWhenTheQueueIsFull) {
  TestPeer peer = Connect(Listen());
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, kText);
  ClickUntilQueued(1);
  const std::string notice = "Client1 is not reading: ";
  const auto noticeSaid = [&] {
    int said = 0;
    for (const std::string& line : driver.UntimedLines(IDC_LOG_LIST)) said += line.rfind(notice, 0) == 0 ? 1 : 0;
    return said;
  };
  for (int clicks = 0; clicks < kMaxClicks && noticeSaid() == 0; ++clicks) driver.Click(IDC_SEND);
  ASSERT_EQ(noticeSaid(), 1);
  const std::size_t waiting = Connection(1).BytesWaiting();

  testing_support::SetRepeatSendHandler([](const RepeatSendAnswer&) { return RepeatSendAnswer{"10", "0", IDOK}; });
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Repeat Send\u2026"}));
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Repeat stopped after 0 sends."));
  EXPECT_EQ(driver.Text(IDC_SEND), "Send");
  EXPECT_EQ(Connection(1).BytesWaiting(), waiting) << "a refused beat queued something";
  EXPECT_EQ(noticeSaid(), 1) << "said again before the queue drained";
  EXPECT_THAT(driver.boxes, IsEmpty());
}
