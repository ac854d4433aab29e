// Connections that arrive all at once, none of them sending: every one the kernel completed is
// accepted, listed and numbered in turn, even while the loop is held busy as they arrive. A
// client told it is connected may wait for the server to speak first, so a lost one would wait
// forever.
#include <QTimer>
#include <chrono>
#include <thread>

#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/HostileConditions.h"

namespace {

constexpr int kBurst = 1000;

void ConnectPeers(std::uint16_t port, int count, std::vector<TestPeer>& peers) {
  for (int i = 0; i < count; ++i) peers.push_back(TestPeer::ConnectTo(port));
}

}  // namespace

class KestraneBurstTest : public KestraneTest {
 protected:
  void SetUp() override {
    if (!m_limit.Ok()) GTEST_SKIP() << "the descriptor limit does not allow " << kBurst << " connections";
    m_port = Listen();
    ASSERT_NE(m_port, 0);
    m_peers.reserve(kBurst);
  }

  // Every client 1..kBurst once, in the registry in order of arrival and in the list.
  void ExpectAllAcceptedInTurn() {
    ASSERT_TRUE(testing_support::PumpUntil([&] { return dialog.m_listenSocket.m_nClientCount == kBurst; }, 60000))
        << "accepted " << dialog.m_listenSocket.m_nClientCount << " of " << kBurst;
    int expectedId = 1;
    for (const CClientSocket* connection : dialog.m_listenSocket.m_connections)
      ASSERT_EQ(connection->m_nClientId, expectedId++);
    EXPECT_EQ(expectedId, kBurst + 1);
    EXPECT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, kBurst));
  }

  // Each connection takes two descriptors here: the peer's and the accepted one.
  DescriptorLimitRaised m_limit{2 * kBurst + 256};
  std::uint16_t m_port = 0;
  std::vector<TestPeer> m_peers;
};

TEST_F(KestraneBurstTest, AThousandConnectsAtOnceAreAllAcceptedAndListed) {
  ConnectPeers(m_port, kBurst, m_peers);
  ExpectAllAcceptedInTurn();
}

TEST_F(KestraneBurstTest, ConnectsWhileTheLoopIsBusyAreAcceptedAfterwards) {
  ConnectPeers(m_port, kBurst / 2, m_peers);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return dialog.m_listenSocket.m_nClientCount > 0; }));
  // A handler that keeps the loop for 200 ms while the other half arrives.
  bool held = false;
  QTimer::singleShot(0, [&] {
    std::thread arrivals(ConnectPeers, m_port, kBurst - kBurst / 2, std::ref(m_peers));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    arrivals.join();
    held = true;
  });
  ASSERT_TRUE(testing_support::PumpUntil([&] { return held; }));
  ExpectAllAcceptedInTurn();
}
