// What the connection tap is told of our close matches what the kernel sends: a plain close is a
// FIN (the peer reads the end of the stream), while a close with zero linger or with input left
// unread is a reset (the peer's read fails with ECONNRESET).
#include <poll.h>

#include <cerrno>
#include <vector>

#include "platform/net/ConnectionTap.h"
#include "tests/integration/platform/net/SocketTestSupport.h"

namespace socket_test {
namespace {

class RecordingTap final : public net::ConnectionTap {
 public:
  std::vector<int> opened;
  std::vector<net::OurEnd> ends;

  void Opened(int fd, const net::ConnectionEnds&, bool) override { opened.push_back(fd); }
  void Read(int, const char*, std::size_t) override {}
  void Sent(int, const char*, std::size_t) override {}
  void PeerEnded(int, bool) override {}
  void Ending(int, net::OurEnd how) override { ends.push_back(how); }
};

// What the peer's next read gives: 0 at the end of the stream, else the errno; bounded in time.
int PeerReadOutcome(int fd) {
  pollfd one{fd, POLLIN, 0};
  if (::poll(&one, 1, 5000) != 1) return ETIMEDOUT;
  char byte;
  const ssize_t n = ::recv(fd, &byte, 1, 0);
  return n == 0 ? 0 : n > 0 ? -1 : errno;
}

class ConnectionTapTest : public ListeningTest {
 protected:
  void SetUp() override {
    ListeningTest::SetUp();
    net::SetConnectionTap(&tap);
  }
  void TearDown() override { net::SetConnectionTap(nullptr); }

  RecordingTap tap;
};

TEST_F(ConnectionTapTest, OurCloseIsToldAsTheKernelEndsTheConnection) {
  enum class Before { Nothing, ZeroLinger, InputUnread };
  const struct {
    const char* name;
    Before before;
    net::OurEnd told;
    int peerReads;  // 0 for the end of the stream, else the errno
  } cases[] = {
      {"plain close", Before::Nothing, net::OurEnd::Close, 0},
      {"zero linger", Before::ZeroLinger, net::OurEnd::Reset, ECONNRESET},
      {"input unread", Before::InputUnread, net::OurEnd::Reset, ECONNRESET},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tap.opened.clear();
    tap.ends.clear();
    RawPeer peer(port);
    ProbeSocket accepted;
    AcceptInto(accepted);
    ASSERT_EQ(tap.opened.size(), 1u);
    if (c.before == Before::ZeroLinger) {
      const LINGER abortive{1, 0};
      ASSERT_EQ(0, winsock::setsockopt(accepted.m_hSocket, SOL_SOCKET, SO_LINGER,
                                       reinterpret_cast<const char*>(&abortive), sizeof abortive));
    } else if (c.before == Before::InputUnread) {
      peer.Send("left unread");
      ASSERT_TRUE(testing_support::PumpUntil([&] { return accepted.Count(Event::Receive) > 0; })) << "no OnReceive";
    }
    accepted.Close();
    EXPECT_EQ(tap.ends, std::vector<net::OurEnd>{c.told});
    EXPECT_EQ(PeerReadOutcome(peer.fd()), c.peerReads);
  }
}

}  // namespace
}  // namespace socket_test
