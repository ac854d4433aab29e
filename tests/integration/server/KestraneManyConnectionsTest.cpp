// More connections at once than select() can watch: descriptors past FD_SETSIZE must be served
// like any other. Built once more with _FORTIFY_SOURCE (tests/fortify/), where any FD_SET on such
// a descriptor aborts the test.
#include <sys/select.h>

#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/HostileConditions.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

#if defined(KD_EXPECT_FORTIFY) && !(defined(__USE_FORTIFY_LEVEL) && __USE_FORTIFY_LEVEL >= 2)
#error "this build was meant to check descriptor sets, but _FORTIFY_SOURCE is not in effect"
#endif

namespace {

constexpr int kConnections = 1200;

}  // namespace

TEST_F(KestraneTest, TwelveHundredConnectionsAtOnceAndTheLastOneTalksBothWays) {
  // Each connection takes two descriptors here: the peer's and the accepted one.
  DescriptorLimitRaised limit(2 * kConnections + 256);
  if (!limit.Ok()) GTEST_SKIP() << "the descriptor limit does not allow " << kConnections << " connections";

  const std::uint16_t port = Listen();
  ASSERT_NE(port, 0);
  std::vector<TestPeer> peers;
  peers.reserve(kConnections);
  for (int i = 0; i < kConnections; ++i) peers.push_back(TestPeer::ConnectTo(port));
  ASSERT_TRUE(testing_support::PumpUntil([&] { return dialog.m_listenSocket.m_nClientCount == kConnections; }, 60000))
      << "accepted " << dialog.m_listenSocket.m_nClientCount << " of " << kConnections;
  ASSERT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, kConnections));

  const CClientSocket* last = dialog.m_listenSocket.FindConnection(kConnections);
  ASSERT_NE(last, nullptr);
  ASSERT_GE(static_cast<int>(last->m_hSocket), FD_SETSIZE) << "the test must reach past select()'s range";
  RecordProperty("last_descriptor", static_cast<int>(last->m_hSocket));

  TestPeer& lastPeer = peers.back();
  ASSERT_TRUE(lastPeer.SendAll("from the last one"));
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client" + std::to_string(kConnections) + " message: from the last one"));

  SelectClient(std::to_string(kConnections) + ": ");
  driver.Type(IDC_SEND_TEXT, "to the last one");
  driver.Click(IDC_SEND);
  EXPECT_EQ(lastPeer.WaitToReceive(15), "to the last one");
  EXPECT_THAT(driver.boxes, ::testing::IsEmpty());

  // Everyone leaves; the listing empties.
  peers.clear();
  EXPECT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, 0, 20000));
  EXPECT_TRUE(WaitFor("dialog.m_listenSocket.m_connections.empty()", [&] { return dialog.m_listenSocket.m_connections.empty(); }));
}
