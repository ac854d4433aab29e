// Readiness turned into notifications as Winsock's asynchronous selection delivers them: what
// comes, in which order, once, and what re-arms it.
#include <stdexcept>

#include "SocketTestSupport.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace socket_test {
namespace {

using testing_support::PumpFor;
using testing_support::PumpUntil;

// A connection accepted from a plain peer; the accepted socket reads inside OnReceive unless a
// test gives it another handler.
class AcceptedFromPeerTest : public ListeningTest {
 protected:
  void SetUp() override {
    ListeningTest::SetUp();
    peer = std::make_unique<RawPeer>(port);
    accepted.handler = [this](ProbeSocket& s, Event e, int) {
      if (e == Event::Receive) received += s.Drain();
    };
    AcceptInto(accepted);
  }

  std::unique_ptr<RawPeer> peer;
  ProbeSocket accepted;
  std::string received;
};

TEST_F(AcceptedFromPeerTest, EndOfStreamAfterDataClosesOnceWithEveryByteShown) {
  peer->Send("hello");
  peer->Close();
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Close) > 0", [&] { return accepted.Count(Event::Close) > 0; }));
  PumpFor(100);
  EXPECT_EQ("hello", received);
  EXPECT_EQ((std::vector<Notification>{{Event::Receive, 0}, {Event::Close, 0}}), accepted.seen);
}

// Whether the program's own Receive took the reset from the socket or the layer's peek found
// it, the close carries it.
TEST_F(AcceptedFromPeerTest, ResetAfterDataShowsTheDataThenClosesWithTheReset) {
  peer->Send("hello");
  peer->Reset();
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Close) > 0", [&] { return accepted.Count(Event::Close) > 0; }));
  PumpFor(100);
  EXPECT_EQ("hello", received);
  EXPECT_EQ((std::vector<Notification>{{Event::Receive, 0}, {Event::Close, WSAECONNRESET}}), accepted.seen);
}

TEST_F(AcceptedFromPeerTest, ResetAfterDataWithOneReceivePerNotification) {
  accepted.handler = [this](ProbeSocket& s, Event e, int) {
    char buffer[1024];
    const int n = e == Event::Receive ? s.Receive(buffer, sizeof(buffer)) : 0;
    if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
  };
  peer->Send("hello");
  peer->Reset();
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Close) > 0", [&] { return accepted.Count(Event::Close) > 0; }));
  PumpFor(100);
  EXPECT_EQ("hello", received);
  EXPECT_EQ((std::vector<Notification>{{Event::Receive, 0}, {Event::Close, WSAECONNRESET}}), accepted.seen);
}

// A half-closed socket stays readable for good: after OnClose it must not be watched.
TEST_F(AcceptedFromPeerTest, HalfCloseIsReportedOnceAndTheLoopDoesNotSpin) {
  peer->ShutdownWrite();
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Close) > 0", [&] { return accepted.Count(Event::Close) > 0; }));
  EXPECT_LE(ActivationsWhilePumping(200), 1u);
  EXPECT_EQ((std::vector<Notification>{{Event::Close, 0}}), accepted.seen);
  // The socket still sends: only the peer's direction ended.
  EXPECT_EQ(2, accepted.Send("ok", 2));
}

// A handler that opens a message box runs a nested loop before it reads; the data it has not
// read must not be announced again inside that loop, nor after it, until the program reads.
TEST_F(AcceptedFromPeerTest, OnReceiveComesAgainOnlyAfterReceive) {
  accepted.handler = [](ProbeSocket& s, Event e, int) {
    if (e == Event::Receive && s.Count(Event::Receive) == 1) PumpFor(200);
  };
  peer->Send("abc");
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Receive) > 0", [&] { return accepted.Count(Event::Receive) > 0; }));
  EXPECT_LE(ActivationsWhilePumping(100), 1u) << "unread data must not keep waking the loop";
  EXPECT_EQ(1, accepted.Count(Event::Receive));

  char one;
  ASSERT_EQ(1, accepted.Receive(&one, 1));  // two bytes still wait
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Receive) == 2", [&] { return accepted.Count(Event::Receive) == 2; }));
  PumpFor(100);
  EXPECT_EQ(2, accepted.Count(Event::Receive));
}

TEST_F(ListeningTest, OnAcceptComesAgainOnlyAfterAccept) {
  listener.handler = [](ProbeSocket& s, Event e, int) {
    if (e == Event::Accept && s.Count(Event::Accept) == 1) PumpFor(200);
  };
  RawPeer first(port);
  RawPeer second(port);
  ASSERT_TRUE(WaitFor("listener.Count(Event::Accept) > 0", [&] { return listener.Count(Event::Accept) > 0; }));
  PumpFor(100);
  EXPECT_EQ(1, listener.Count(Event::Accept));

  CAsyncSocket a, b;
  ASSERT_TRUE(listener.Accept(a));
  ASSERT_TRUE(PumpUntil([&] { return listener.Count(Event::Accept) == 2; })) << "the second connection waits";
  ASSERT_TRUE(listener.Accept(b));
  PumpFor(100);
  EXPECT_EQ(2, listener.Count(Event::Accept));
}

// Shutting down one's own side is not the peer closing: only the peer hears of a shut-down send.
TEST_F(ListeningTest, OwnShutdownIsReportedOnlyToThePeer) {
  for (int how : {SD_SEND, SD_RECEIVE, SD_BOTH}) {
    SCOPED_TRACE(how);
    ProbeSocket client, accepted;
    ConnectPair(client, accepted);
    ASSERT_EQ(0, winsock::shutdown(client.m_hSocket, how));
    if (how != SD_RECEIVE) {
      ASSERT_TRUE(WaitFor("accepted.Count(Event::Close) > 0", [&] { return accepted.Count(Event::Close) > 0; }));
    }
    PumpFor(100);
    EXPECT_EQ(how == SD_RECEIVE ? 0 : 1, accepted.Count(Event::Close));
    EXPECT_EQ((std::vector<Notification>{{Event::Connect, 0}}), client.seen);
  }
}

TEST_F(ListeningTest, IdleConnectedSocketsAreNotReportedWritable) {
  ProbeSocket client, accepted;
  ConnectPair(client, accepted);
  EXPECT_EQ(0u, ActivationsWhilePumping(200));
  EXPECT_EQ(0, client.Count(Event::Send));
  EXPECT_EQ(0, accepted.Count(Event::Send));
}

TEST_F(ListeningTest, OnSendFollowsASendThatWouldBlockOnceThereIsRoom) {
  ProbeSocket client, accepted;
  ConnectPair(client, accepted);
  const std::string chunk(64 * 1024, 'x');
  std::size_t sent = 0;
  int result;
  while ((result = client.Send(chunk.data(), static_cast<int>(chunk.size()))) > 0) sent += static_cast<std::size_t>(result);
  ASSERT_EQ(static_cast<DWORD>(WSAEWOULDBLOCK), GetLastError());
  PumpFor(50);
  EXPECT_EQ(0, client.Count(Event::Send)) << "no room yet";

  std::size_t drained = 0;
  ASSERT_TRUE(PumpUntil([&] {
    drained += accepted.Drain().size();
    return client.Count(Event::Send) > 0;
  }));
  PumpFor(100);
  EXPECT_EQ(1, client.Count(Event::Send));
  drained += accepted.Drain().size();
  EXPECT_LE(drained, sent);
}

}  // namespace
}  // namespace socket_test

namespace socket_test {
namespace {

int g_escaped = 0;

// Nothing may escape into the toolkit's loop: the exception goes to the layer's handler and the
// socket goes on being served.
TEST_F(AcceptedFromPeerTest, ExceptionInANotificationGoesToTheHandler) {
  g_escaped = 0;
  // Restored however the test ends, for the tests after it expect the usual error box.
  struct HandlerScope {
    net::Reactor& reactor;
    net::Reactor::ExceptionHandler previous;
    ~HandlerScope() { reactor.SetExceptionHandler(previous); }
  };
  net::Reactor& reactor = *net::Reactor::Current();
  const HandlerScope scope{reactor, reactor.SetExceptionHandler([](const std::exception* error) {
                             ++g_escaped;
                             EXPECT_STREQ("no memory for the line", error ? error->what() : "");
                           })};
  accepted.handler = [](ProbeSocket& s, Event e, int) {
    if (e != Event::Receive) return;
    s.Drain();
    throw std::runtime_error("no memory for the line");
  };
  peer->Send("a");
  ASSERT_TRUE(WaitFor("g_escaped == 1", [] { return g_escaped == 1; }));
  peer->Send("b");
  ASSERT_TRUE(WaitFor("g_escaped == 2", [] { return g_escaped == 2; }));
}

}  // namespace
}  // namespace socket_test
