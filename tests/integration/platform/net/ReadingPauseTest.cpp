// Reading paused by the reactor (the lists' memory limit): connected sockets are told nothing
// about reading, while accepting, connecting and sending go on; on resuming, waiting data comes
// first and a close that came meanwhile after it, each once.
#include "SocketTestSupport.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace socket_test {
namespace {

using testing_support::PumpFor;

class ReadingPauseTest : public ListeningTest {
 protected:
  void TearDown() override { Reactor().PauseReading(false); }
  static net::Reactor& Reactor() { return *net::Reactor::Current(); }
};

TEST_F(ReadingPauseTest, AcceptConnectAndSendGoOnWhileReadsWaitThenDataComesBeforeTheClose) {
  ProbeSocket accepted;
  std::string received;
  accepted.handler = [&](ProbeSocket& s, Event e, int) {
    if (e == Event::Receive) received += s.Drain();
  };
  Reactor().PauseReading(true);
  // Connected while paused: the layer's own connect, then an accept.
  ProbeSocket client;
  ConnectPair(client, accepted);

  ASSERT_EQ(client.Send("ping", 4), 4) << "sending while paused";
  client.Close();  // the end of the stream, behind "ping"
  EXPECT_EQ(ActivationsWhilePumping(200), 0u) << "woken for a socket while reading is paused";
  EXPECT_TRUE(accepted.seen.empty());

  Reactor().PauseReading(false);
  ASSERT_TRUE(WaitFor("the close", [&] { return accepted.Count(Event::Close) > 0; }));
  PumpFor(50);
  EXPECT_EQ(received, "ping");
  EXPECT_EQ((std::vector<Notification>{{Event::Receive, 0}, {Event::Close, 0}}), accepted.seen);
}

TEST_F(ReadingPauseTest, ASocketWhoseNotificationWasNotAnsweredIsNotToldAgainOnResuming) {
  ProbeSocket accepted;
  RawPeer peer(port);
  AcceptInto(accepted);
  peer.Send("one");
  ASSERT_TRUE(WaitFor("OnReceive", [&] { return accepted.Count(Event::Receive) == 1; }));
  // Not read: as Winsock, the next OnReceive waits for a Receive, pause or not.
  Reactor().PauseReading(true);
  Reactor().PauseReading(false);
  PumpFor(100);
  EXPECT_EQ(accepted.Count(Event::Receive), 1);
  EXPECT_EQ(accepted.Drain(), "one");
}

}  // namespace
}  // namespace socket_test
