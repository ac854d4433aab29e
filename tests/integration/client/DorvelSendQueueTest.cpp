// Dorvel's queue toward a server that does not read: texts wait whole and go as it reads, also
// after a Disconnect, while the window is already free to connect again.
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/Waits.h"

using ::testing::IsEmpty;

namespace {
const std::string kText = "<" + std::string(8189, 'w') + ">";
constexpr int kMaxClicks = 5000;
}  // namespace

class DorvelSendQueueTest : public DorvelTest {};

TEST_F(DorvelSendQueueTest, DisconnectWithBytesWaitingSendsThemAllThenTheEndAndConnectWorksAtOnce) {
  TestPeer first = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, kText);
  int clicks = 0;
  while (dialog.m_clientSocket.BytesWaiting() == 0 && clicks < kMaxClicks) {
    driver.Click(IDC_SEND);
    ++clicks;
    testing_support::PumpFor(1);
  }
  ASSERT_GT(dialog.m_clientSocket.BytesWaiting(), 0u);
  for (int i = 0; i < 50; ++i, ++clicks) driver.Click(IDC_SEND);

  driver.Click(IDC_CONNECT);
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client socket closed"));
  EXPECT_TRUE(ButtonReads("Connect"));

  // A new connection while the old one still sends what waited.
  TestPeer second = ConnectToServer();
  driver.Type(IDC_SEND_TEXT, "new");
  driver.Click(IDC_SEND);
  EXPECT_EQ(second.WaitToReceive(3), "new");

  const std::size_t bytes = static_cast<std::size_t>(clicks) * kText.size();
  const std::string& received = first.WaitToReceive(bytes, 15000);
  ASSERT_EQ(received.size(), bytes);
  for (std::size_t at = 0; at < bytes; at += kText.size()) ASSERT_EQ(received.compare(at, kText.size(), kText), 0) << at;
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    first.Drain();
    return first.PeerClosed();
  })) << "no end of stream after the bytes";
  EXPECT_FALSE(first.ResetByPeer());
  EXPECT_THAT(driver.boxes, IsEmpty());
}
