// A socket the kernel will not watch (no memory for its entry in the readiness set) could never be
// told of anything: the program's call that asked for the watch fails with the kernel's reason
// instead, or, for a connect under way, OnConnect brings it.
#include <vector>

#include "SocketTestSupport.h"

namespace socket_test {
namespace {

// A reactor whose readiness set refuses every new watch while `refusing` is set.
class RefusingReactor : public net::Reactor {
 public:
  bool refusing = false;

 protected:
  DWORD ChangeWatch(int fd, std::uint64_t tag, bool read, bool write, bool* inSet) override {
    if (refusing && (read || write)) return WSAENOBUFS;
    return Reactor::ChangeWatch(fd, tag, read, write, inSet);
  }
};

// A base of its own so that the reactor is made before the fixture's sockets and outlives them.
struct WithRefusingReactor {
  RefusingReactor reactor;
};

class ReadySetRefusalTest : public WithRefusingReactor, public ListeningTest {};

TEST_F(ReadySetRefusalTest, ListenFails) {
  ProbeSocket other;
  ASSERT_TRUE(other.Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
  reactor.refusing = true;
  EXPECT_EQ(SOCKET_ERROR, winsock::listen(other.m_hSocket, 5));
  EXPECT_EQ(static_cast<DWORD>(WSAENOBUFS), GetLastError());
}

TEST_F(ReadySetRefusalTest, AcceptFailsAndLeavesTheConnectionClosed) {
  RawPeer peer(port);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return listener.Count(Event::Accept) > 0; })) << "no OnAccept";
  reactor.refusing = true;
  ProbeSocket accepted;
  EXPECT_FALSE(listener.Accept(accepted));
  EXPECT_EQ(static_cast<DWORD>(WSAENOBUFS), GetLastError());
  EXPECT_EQ(INVALID_SOCKET, accepted.m_hSocket);
}

TEST_F(ReadySetRefusalTest, ConnectFails) {
  ProbeSocket client;
  ASSERT_TRUE(client.Create());
  reactor.refusing = true;
  EXPECT_FALSE(client.Connect(u"127.0.0.1", port));
  EXPECT_EQ(static_cast<DWORD>(WSAENOBUFS), GetLastError());
}

TEST_F(ReadySetRefusalTest, ConnectThatCannotBeWatchedForReadingEndsWithTheError) {
  ProbeSocket client;
  ASSERT_TRUE(client.Create());
  ASSERT_FALSE(client.Connect(u"127.0.0.1", port));
  ASSERT_EQ(static_cast<DWORD>(WSAEWOULDBLOCK), GetLastError());
  reactor.refusing = true;
  ASSERT_TRUE(testing_support::PumpUntil([&] { return client.Count(Event::Connect) > 0; })) << "no OnConnect";
  EXPECT_EQ((std::vector<Notification>{{Event::Connect, WSAENOBUFS}}), client.seen);
}

TEST_F(ReadySetRefusalTest, BlockedSendFailsInsteadOfWaitingForOnSend) {
  ProbeSocket client;
  ProbeSocket accepted;
  ConnectPair(client, accepted);
  reactor.refusing = true;
  const std::vector<char> chunk(1 << 20, 'x');
  int result = 0;
  // The peer reads nothing: the kernel's buffers fill within a few chunks.
  for (int i = 0; i < 256 && result != SOCKET_ERROR; ++i) result = client.Send(chunk.data(), static_cast<int>(chunk.size()));
  ASSERT_EQ(SOCKET_ERROR, result) << "the send buffer never filled";
  EXPECT_EQ(static_cast<DWORD>(WSAENOBUFS), GetLastError());
}

}  // namespace
}  // namespace socket_test
