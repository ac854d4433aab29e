// The Listen command: its log lines, its failures and a second Listen with connections open.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/integration/server/KestraneFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

namespace {

// A port that is taken for as long as the object lives.
class TakenPort {
 public:
  // Leaving sin_port at 0 lets the system choose a free loopback port. listen() then keeps it
  // occupied, so another socket that tries to listen on the same address and port is refused.
  TakenPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_fd, 1);
    // The chosen port is known only after bind(), so it is read back here. length has to hold the
    // buffer's size on the way in.
    socklen_t length = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
  }
  // No connection was accepted on this socket, so closing it frees the port for an immediate bind.
  ~TakenPort() { ::close(m_fd); }
  std::uint16_t port() const { return m_port; }

 private:
  int m_fd;
  std::uint16_t m_port;
};

}  // namespace

TEST_F(KestraneTest, ListenLogsCreationAndListening) {
  // The port returned is the one really bound, while the log line below keeps the 0 that was
  // typed.
  const std::uint16_t port = Listen();
  ASSERT_NE(port, 0);
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST),
              ElementsAre("Server create socket on IP: 127.0.0.1, Port = 0.", "Server socket is listening!"));
  EXPECT_THAT(driver.boxes, IsEmpty());
  TestPeer peer = Connect(port);
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 127.0.0.1"));
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "1: Client1 IP: 127.0.0.1 connected!"));
}

TEST_F(KestraneTest, PortInUseShowsTheSystemTextAndLogsNothing) {
  // Declared before the click so that the port stays occupied for the whole test.
  TakenPort taken;
  driver.Type(IDC_PORT, std::to_string(taken.port()));
  driver.Click(IDC_LISTEN);
  // An ASSERT, because boxes[0] is read next and would be out of range if no box had come up.
  ASSERT_EQ(driver.boxes.size(), 1u);
  const std::string text = ToUtf8(driver.boxes[0].text.view());
  EXPECT_THAT(text, StartsWith(" Server socket Create failed with error id 10048: "));
  // A text longer than the prefix shows that a system message follows it, without tying the test
  // to its wording.
  EXPECT_GT(text.size(), std::string(" Server socket Create failed with error id 10048: ").size());
  EXPECT_EQ(driver.boxes[0].type & MB_ICONMASK, 0u);  // the window's own box has no icon
  EXPECT_THAT(driver.Lines(IDC_LOG_LIST), IsEmpty());
  // A failed attempt must leave no half-made socket behind in the dialog.
  EXPECT_EQ(dialog.m_listenSocket.m_hSocket, INVALID_SOCKET);
}

TEST_F(KestraneTest, BroadcastAddressIsRefusedAsInvalid) {
  dialog.m_ipAddress.SetAddress(0xFFFFFFFF);
  driver.Click(IDC_LISTEN);
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_THAT(ToUtf8(driver.boxes[0].text.view()), StartsWith(" Server socket Create failed with error id 10022: "));
  EXPECT_EQ(dialog.m_listenSocket.m_hSocket, INVALID_SOCKET);
}

TEST_F(KestraneTest, PortAbove65535BindsItsLow16BitsAndLogsTheTypedNumber) {
  // 65536 + the port the system chose for a moment ago is free again.
  std::uint16_t freePort;
  { TakenPort probe; freePort = probe.port(); }
  // The sum does not fit in 16 bits. If freePort is 40000, 105536 is typed, and 105536 - 65536 =
  // 40000 is what gets bound.
  driver.Type(IDC_PORT, std::to_string(65536 + freePort));
  driver.Click(IDC_LISTEN);
  ASSERT_THAT(driver.boxes, IsEmpty());
  CString address;
  UINT bound = 0;
  ASSERT_TRUE(dialog.m_listenSocket.GetSockName(address, bound));
  EXPECT_EQ(bound, freePort);
  // Index 0 is the creation line even when both lines carry the same second, because "Server
  // create" sorts before "Server socket". It shows the typed 105536 of the example above, not the
  // bound 40000.
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST)[0], HasSubstr("Port = " + std::to_string(65536 + freePort) + "."));
}

TEST_F(KestraneTest, BadPortTextReportsAndListensOnThePreviousPort) {
  // This first, valid Listen stores 0 as the port. The bad text is then reported but does not
  // replace that value, so the second click listens on port 0 again and the same two lines are
  // logged twice.
  driver.Type(IDC_PORT, "0");
  driver.Click(IDC_LISTEN);  // exchanges 0
  driver.Type(IDC_PORT, "abc");
  driver.Click(IDC_LISTEN);
  EXPECT_THAT(driver.BoxTexts(), ElementsAre("Enter a positive integer."));
  // Lines of different seconds sort by time, of the same second by text: compare as a set.
  EXPECT_THAT(driver.UntimedLines(IDC_LOG_LIST),
              UnorderedElementsAre("Server create socket on IP: 127.0.0.1, Port = 0.",
                                   "Server create socket on IP: 127.0.0.1, Port = 0.", "Server socket is listening!",
                                   "Server socket is listening!"));
}

TEST_F(KestraneTest, SecondListenKeepsConnectionsAndNumbering) {
  std::uint16_t port = Listen();
  TestPeer first = Connect(port);
  TestPeer second = Connect(port);
  first.Close();
  // The departure has to be handled before the second Listen, or Client1 could still be in the
  // list that is compared below.
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));

  // With 0 as the typed port the system may choose another one, so port is replaced before the
  // third peer connects. That peer becomes Client3: the count goes on from the first Listen.
  port = Listen();
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("2: Client2 IP: 127.0.0.1"));
  TestPeer third = Connect(port);
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("2: Client2 IP: 127.0.0.1", "3: Client3 IP: 127.0.0.1"));

  // The connection accepted before the second Listen still works.
  ASSERT_TRUE(second.SendAll("still here"));
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client2 message: still here"));
}

TEST_F(KestraneTest, FailedListenLeavesTheServerNotListening) {
  const std::uint16_t port = Listen();
  ASSERT_NE(port, 0);
  dialog.m_ipAddress.SetAddress(0xFFFFFFFF);
  driver.Click(IDC_LISTEN);
  ASSERT_EQ(driver.boxes.size(), 1u);
  // The first Listen had succeeded, so an invalid handle here means that the failed one gave up
  // the old listening socket too.
  EXPECT_EQ(dialog.m_listenSocket.m_hSocket, INVALID_SOCKET);
  // The old port is tried directly, and the window gets 100 ms in which a wrongly accepted client
  // would show up in the list.
  TestPeer late = TestPeer::ConnectTo(port);
  testing_support::PumpFor(100);
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 0);
}
