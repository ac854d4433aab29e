// Socket objects that die or close inside notifications: the layer touches neither the object
// nor its watch afterwards, and nothing more is delivered for it. Meant to run under ASan.
#include <fcntl.h>

#include "SocketTestSupport.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace socket_test {
namespace {

using testing_support::PumpFor;
using testing_support::PumpUntil;

// A connection deletes itself inside its OnClose, as the server's connections do.
TEST_F(ListeningTest, SocketDeletedInsideItsOwnOnClose) {
  auto* connection = new ProbeSocket;
  bool deleted = false;
  connection->handler = [&](ProbeSocket& s, Event e, int) {
    if (e == Event::Close) {
      deleted = true;
      delete &s;
    }
  };
  {
    RawPeer peer(port);
    AcceptInto(*connection);
  }
  ASSERT_TRUE(WaitFor("deleted", [&] { return deleted; }));
  PumpFor(100);
}

// Two connections ready in the same turn of the loop; whichever is told first deletes the other.
TEST_F(ListeningTest, SocketDeletedInsideAnotherSocketsNotification) {
  ProbeSocket* connections[2] = {new ProbeSocket, new ProbeSocket};
  int notified = 0;
  for (int i = 0; i < 2; ++i) {
    connections[i]->handler = [&, i](ProbeSocket&, Event, int) {
      ++notified;
      delete connections[1 - i];
      connections[1 - i] = nullptr;
    };
  }
  RawPeer first(port);
  AcceptInto(*connections[0]);
  RawPeer second(port);
  AcceptInto(*connections[1]);
  first.Send("a");
  second.Send("b");
  ASSERT_TRUE(WaitFor("notified > 0", [&] { return notified > 0; }));
  PumpFor(100);
  EXPECT_EQ(1, notified);
  delete connections[0];
  delete connections[1];
}

// Closing inside a notification frees the descriptor; a socket accepted right after gets the same
// number and must get its own notifications, not the closed one's.
TEST_F(ListeningTest, DescriptorReusedInsideANotificationBelongsToTheNewSocket) {
  ProbeSocket first, second;
  first.handler = [&](ProbeSocket& s, Event e, int) {
    if (e != Event::Receive) return;
    const SOCKET old = s.m_hSocket;
    s.Close();
    ASSERT_TRUE(listener.Accept(second));
    EXPECT_EQ(old, second.m_hSocket);
  };
  RawPeer a(port);
  AcceptInto(first);
  RawPeer b(port);
  ASSERT_TRUE(WaitFor("listener.Count(Event::Accept) > 1", [&] { return listener.Count(Event::Accept) > 1; }));  // b waits
  a.Send("x");
  ASSERT_TRUE(WaitFor("second.m_hSocket != INVALID_SOCKET", [&] { return second.m_hSocket != INVALID_SOCKET; }));
  PumpFor(100);
  EXPECT_TRUE(second.seen.empty()) << "b has sent nothing";
  b.Send("y");
  ASSERT_TRUE(WaitFor("second.Count(Event::Receive) > 0", [&] { return second.Count(Event::Receive) > 0; }));
  EXPECT_EQ("y", second.Drain());
  EXPECT_EQ(1u, first.seen.size());
}

// Two connections ready in the same wake-up; whichever is told first closes the other and opens a
// listening socket on the freed descriptor number. The readiness already taken for the closed
// socket must not reach the new one: it would announce a connection that is not there.
TEST_F(ListeningTest, DescriptorReusedWithinOneWakeUpGetsNothingOfTheOldSocket) {
  ProbeSocket* connections[2] = {new ProbeSocket, new ProbeSocket};
  ProbeSocket reused;
  SOCKET freed = INVALID_SOCKET;
  for (int i = 0; i < 2; ++i) {
    connections[i]->handler = [&, i](ProbeSocket&, Event e, int) {
      if (e != Event::Receive || freed != INVALID_SOCKET) return;
      freed = connections[1 - i]->m_hSocket;
      delete connections[1 - i];
      connections[1 - i] = nullptr;
      ASSERT_TRUE(reused.Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
      ASSERT_NE(SOCKET_ERROR, winsock::listen(reused.m_hSocket, 5));
    };
  }
  RawPeer first(port);
  AcceptInto(*connections[0]);
  RawPeer second(port);
  AcceptInto(*connections[1]);
  first.Send("a");
  second.Send("b");
  ASSERT_TRUE(WaitFor("freed != INVALID_SOCKET", [&] { return freed != INVALID_SOCKET; }));
  ASSERT_EQ(freed, reused.m_hSocket) << "the lowest free number is the one just closed";
  PumpFor(100);
  EXPECT_TRUE(reused.seen.empty()) << "nothing has connected to the new socket";
  delete connections[0];
  delete connections[1];
}

TEST(SocketLifetime, DestructorClosesTheDescriptor) {
  int fd = -1;
  {
    CAsyncSocket s;
    ASSERT_TRUE(s.Create());
    fd = static_cast<int>(s.m_hSocket);
  }
  EXPECT_EQ(-1, ::fcntl(fd, F_GETFD));
}

// Code that runs a nested loop inside a notification learns whether its socket was closed or
// destroyed meanwhile, at every level of nesting; a watch on a socket that stays open leaves
// nothing behind.
TEST(SocketLifetime, CloseWatchesHearOfACloseAndOfTheDestructorAtEveryLevel) {
  CAsyncSocket kept;
  ASSERT_TRUE(kept.Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
  { const CAsyncSocket::CloseWatch unused(kept); }
  const CAsyncSocket::CloseWatch keptWatch(kept);
  EXPECT_FALSE(keptWatch.Closed());

  CAsyncSocket closed;
  ASSERT_TRUE(closed.Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
  const CAsyncSocket::CloseWatch outer(closed);
  {
    const CAsyncSocket::CloseWatch inner(closed);
    closed.Close();
    EXPECT_TRUE(inner.Closed());
  }
  EXPECT_TRUE(outer.Closed());

  auto* destroyed = new CAsyncSocket;
  ASSERT_TRUE(destroyed->Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
  const CAsyncSocket::CloseWatch watch(*destroyed);
  delete destroyed;
  EXPECT_TRUE(watch.Closed());
  EXPECT_FALSE(keptWatch.Closed());
}

}  // namespace
}  // namespace socket_test
