// CAsyncSocket's calls on real sockets on 127.0.0.1: what they return, the errors they report,
// and the properties every socket gets.
#include <fcntl.h>
#include <sys/resource.h>

#include "SocketTestSupport.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace socket_test {
namespace {

using testing_support::PumpFor;
using testing_support::PumpUntil;

// A port nothing listens on: bound by the system and released again.
UINT FreePort() {
  // Port 0 lets the system choose, and GetSockName reads the choice back. The probe closes when it
  // goes out of scope, and since it never listened or connected, the port can be bound again at
  // once.
  CAsyncSocket probe;
  EXPECT_TRUE(probe.Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
  CString address;
  UINT port = 0;
  EXPECT_TRUE(probe.GetSockName(address, port));
  return port;
}

int IntOption(SOCKET s, int option) {
  // If getsockopt fails, -1 stays, which is neither the 0 nor the 1 the tests compare with.
  int value = -1;
  socklen_t length = sizeof(value);
  ::getsockopt(static_cast<int>(s), SOL_SOCKET, option, &value, &length);
  return value;
}

// A blocking descriptor would stall the message loop, and one without close-on-exec would leak
// into programs the process starts. Accepted sockets are checked too, because on Linux accept does
// not pass the listener's flags on.
void ExpectNonBlockingAndCloseOnExec(SOCKET s) {
  const int fd = static_cast<int>(s);
  EXPECT_TRUE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
}

struct CreateCase {
  const char* name;
  const char16_t* address;
  bool ok;
  DWORD error;                  // when not ok
  const char16_t* boundAddress; // when ok
};

TEST(AsyncSocketCreate, AddressTable) {
  const CreateCase cases[] = {
      {"loopback", u"127.0.0.1", true, 0, u"127.0.0.1"},
      {"null is any", nullptr, true, 0, u"0.0.0.0"},
      {"empty is any", u"", true, 0, u"0.0.0.0"},
      {"explicit any", u"0.0.0.0", true, 0, u"0.0.0.0"},
      {"host name", u"localhost", false, WSAEINVAL, nullptr},
      {"three parts", u"127.0.1", false, WSAEINVAL, nullptr},
      {"part out of range", u"127.0.0.256", false, WSAEINVAL, nullptr},
      {"broadcast", u"255.255.255.255", false, WSAEINVAL, nullptr},
      {"not this host's", u"192.0.2.1", false, WSAEADDRNOTAVAIL, nullptr},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.name);
    CAsyncSocket s;
    // Cleared so that an error left by an earlier row cannot pass for this row's.
    SetLastError(0);
    EXPECT_EQ(c.ok ? TRUE : FALSE, s.Create(0, SOCK_STREAM, kAllEvents, c.address));
    if (!c.ok) {
      EXPECT_EQ(c.error, GetLastError());
      EXPECT_EQ(INVALID_SOCKET, s.m_hSocket);
      continue;
    }
    CString address;
    UINT port = 0;
    ASSERT_TRUE(s.GetSockName(address, port));
    EXPECT_EQ(CString(c.boundAddress), address);
    EXPECT_NE(0u, port);
    ExpectNonBlockingAndCloseOnExec(s.m_hSocket);
    EXPECT_EQ(0, IntOption(s.m_hSocket, SO_REUSEADDR)) << "only a given port asks for reuse";
  }
}

TEST(AsyncSocketCreate, BindsThePortsLowSixteenBitsWithAddressReuse) {
  const UINT port = FreePort();
  CAsyncSocket s;
  // For port 40000 this asks for 105536, whose low sixteen bits are 40000 again.
  ASSERT_TRUE(s.Create(port + 0x10000, SOCK_STREAM, kAllEvents, u"127.0.0.1")) << GetLastError();
  CString address;
  UINT bound = 0;
  ASSERT_TRUE(s.GetSockName(address, bound));
  EXPECT_EQ(port, bound);
  EXPECT_EQ(1, IntOption(s.m_hSocket, SO_REUSEADDR));
}

// Create asks for address reuse when a port is given, but Linux still refuses a port that another
// socket is listening on.
TEST_F(ListeningTest, BindingAListeningPortFailsAndClosesTheSocket) {
  CAsyncSocket second;
  EXPECT_FALSE(second.Create(port, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
  EXPECT_EQ(static_cast<DWORD>(WSAEADDRINUSE), GetLastError());
  EXPECT_EQ(INVALID_SOCKET, second.m_hSocket);
}

TEST_F(ListeningTest, ConnectAcceptExchangeAndClose) {
  ProbeSocket client;
  ProbeSocket accepted;
  ConnectPair(client, accepted);
  EXPECT_EQ((std::vector<Notification>{{Event::Connect, 0}}), client.seen);
  ExpectNonBlockingAndCloseOnExec(accepted.m_hSocket);

  // Each end sees the other's address.
  CString peerAddress, clientAddress;
  UINT peerPort = 0, clientPort = 0;
  ASSERT_TRUE(accepted.GetPeerName(peerAddress, peerPort));
  ASSERT_TRUE(client.GetSockName(clientAddress, clientPort));
  EXPECT_EQ(CString(u"127.0.0.1"), peerAddress);
  EXPECT_EQ(clientPort, peerPort);

  ASSERT_EQ(5, client.Send("hello", 5));
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Receive) > 0", [&] { return accepted.Count(Event::Receive) > 0; }));
  char buffer[16];
  ASSERT_EQ(5, accepted.Receive(buffer, sizeof(buffer)));
  EXPECT_EQ("hello", std::string(buffer, 5));
  // An open connection with nothing left to read gives an error, not 0, because 0 would mean that
  // the peer had ended the stream.
  EXPECT_EQ(SOCKET_ERROR, accepted.Receive(buffer, sizeof(buffer)));
  EXPECT_EQ(static_cast<DWORD>(WSAEWOULDBLOCK), GetLastError());

  client.Close();
  client.Close();  // a second Close does nothing
  ASSERT_TRUE(WaitFor("accepted.Count(Event::Close) > 0", [&] { return accepted.Count(Event::Close) > 0; }));
  // Goes on pumping after the awaited event, so that a repeated or late notification would show in
  // the lists compared next.
  PumpFor(100);
  EXPECT_EQ((std::vector<Notification>{{Event::Receive, 0}, {Event::Close, 0}}), accepted.seen);
  EXPECT_EQ(1u, client.seen.size()) << "nothing is delivered for a closed socket";
}

TEST_F(ListeningTest, ConnectLooksUpAHostName) {
  ProbeSocket client;
  ASSERT_TRUE(client.Create());
  EXPECT_FALSE(client.Connect(u"localhost", port));
  // WSAEWOULDBLOCK is the normal start of a connect: the call returns FALSE and the outcome
  // arrives later through OnConnect.
  EXPECT_EQ(static_cast<DWORD>(WSAEWOULDBLOCK), GetLastError());
  ASSERT_TRUE(WaitFor("!client.seen.empty()", [&] { return !client.seen.empty(); }));
  EXPECT_EQ((std::vector<Notification>{{Event::Connect, 0}}), client.seen);
}

TEST(AsyncSocketConnect, RefusedConnectIsReportedOnceThroughOnConnect) {
  ProbeSocket client;
  ASSERT_TRUE(client.Create());
  EXPECT_FALSE(client.Connect(u"127.0.0.1", FreePort()));
  EXPECT_EQ(static_cast<DWORD>(WSAEWOULDBLOCK), GetLastError());
  ASSERT_TRUE(WaitFor("!client.seen.empty()", [&] { return !client.seen.empty(); }));
  PumpFor(100);
  // The refusal comes as OnConnect's error code, and no OnClose follows for a connection that
  // never existed.
  EXPECT_EQ((std::vector<Notification>{{Event::Connect, WSAECONNREFUSED}}), client.seen);
}

TEST(AsyncSocketConnect, ImmediateFailureReturnsTheIdAndNothingFollows) {
  ProbeSocket client;
  ASSERT_TRUE(client.Create());
  // The loopback network's broadcast address: the kernel rejects a TCP connect to it at once, so
  // the error comes from the call itself and OnConnect must stay silent.
  EXPECT_FALSE(client.Connect(u"127.255.255.255", 80));
  EXPECT_EQ(static_cast<DWORD>(WSAENETUNREACH), GetLastError());
  PumpFor(100);
  EXPECT_TRUE(client.seen.empty());
}

TEST(AsyncSocketConnect, WithoutASocketFails) {
  ProbeSocket client;
  EXPECT_FALSE(client.Connect(u"127.0.0.1", 80));
  EXPECT_EQ(static_cast<DWORD>(WSAENOTSOCK), GetLastError());
}

TEST_F(ListeningTest, AcceptWithNothingWaitingFailsAndLeavesTheObjectEmpty) {
  CAsyncSocket connection;
  EXPECT_FALSE(listener.Accept(connection));
  EXPECT_EQ(static_cast<DWORD>(WSAEWOULDBLOCK), GetLastError());
  EXPECT_EQ(INVALID_SOCKET, connection.m_hSocket);
}

TEST_F(ListeningTest, AcceptFillsInThePeersAddress) {
  RawPeer peer(port);
  ASSERT_TRUE(WaitFor("listener.Count(Event::Accept) > 0", [&] { return listener.Count(Event::Accept) > 0; }));
  CAsyncSocket connection;
  sockaddr_in address{};
  // The length goes in as the room available and comes back as the size written, as with accept.
  int length = sizeof(address);
  ASSERT_TRUE(listener.Accept(connection, &address, &length));
  sockaddr_in local{};
  socklen_t localLength = sizeof(local);
  ::getsockname(peer.fd(), reinterpret_cast<sockaddr*>(&local), &localLength);
  EXPECT_EQ(static_cast<int>(sizeof(address)), length);
  // Both ports are in network byte order, so they compare without conversion.
  EXPECT_EQ(local.sin_port, address.sin_port);
  EXPECT_EQ(htonl(INADDR_LOOPBACK), address.sin_addr.s_addr);
}

// SIGPIPE's default action ends the process: reaching the expectations is the test.
TEST_F(ListeningTest, SendingToAResetPeerFailsWithoutASignal) {
  ProbeSocket client;
  {
    CAsyncSocket accepted;
    ConnectPair(client, accepted);
    // Lingering for zero seconds makes the close send a reset instead of an orderly end. The
    // accepted socket's destructor does that close at the end of this block.
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(accepted.m_hSocket), SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
  }
  ASSERT_TRUE(WaitFor("client.Count(Event::Close) > 0", [&] { return client.Count(Event::Close) > 0; }));
  // The kernel reports a reset once and answers later sends with EPIPE. Repeating the send checks
  // that the caller sees WSAECONNRESET each time.
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(SOCKET_ERROR, client.Send("x", 1));
    EXPECT_EQ(static_cast<DWORD>(WSAECONNRESET), GetLastError());
  }
}

TEST(WinsockCalls, ReportFailuresThroughGetLastError) {
  CAsyncSocket unconnected;
  ASSERT_TRUE(unconnected.Create());
  EXPECT_EQ(SOCKET_ERROR, winsock::shutdown(unconnected.m_hSocket, SD_SEND));
  EXPECT_EQ(static_cast<DWORD>(WSAENOTCONN), GetLastError());
  // A bad descriptor is EBADF to the system, but Winsock programs expect WSAENOTSOCK.
  EXPECT_EQ(SOCKET_ERROR, winsock::listen(INVALID_SOCKET, 5));
  EXPECT_EQ(static_cast<DWORD>(WSAENOTSOCK), GetLastError());
  EXPECT_EQ(SOCKET_ERROR, winsock::shutdown(INVALID_SOCKET, SD_BOTH));
  EXPECT_EQ(static_cast<DWORD>(WSAENOTSOCK), GetLastError());
}

// Descriptors above 1024 are where anything built on select() breaks.
TEST(AsyncSocketScale, DescriptorsAbove1024Work) {
  rlimit saved{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &saved));
  // An ordinary process cannot raise its hard limit, so the test is skipped there.
  if (saved.rlim_max < 1200) GTEST_SKIP() << "the hard descriptor limit is below 1200";
  rlimit raised = saved;
  // Raises a soft limit of 1024 to 1200 but leaves one of 4096 as it is.
  raised.rlim_cur = std::max<rlim_t>(saved.rlim_cur, 1200);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &raised));
  // A new descriptor gets the lowest free number, so holding everything up to 1030 pushes the
  // sockets below past 1024.
  std::vector<int> fillers;
  while (fillers.empty() || fillers.back() < 1030) fillers.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  {
    // The inner block closes the sockets before the fillers are released and the old limit
    // returns.
    ProbeSocket listener, client, accepted;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
    ASSERT_NE(SOCKET_ERROR, winsock::listen(listener.m_hSocket, 5));
    CString address;
    UINT port = 0;
    ASSERT_TRUE(listener.GetSockName(address, port));
    ASSERT_TRUE(client.Create());
    // The result is not checked, since a connect under way returns FALSE; the wait below decides.
    client.Connect(u"127.0.0.1", port);
    ASSERT_TRUE(WaitFor("listener.Count(Event::Accept) > 0 && client.Count(Event::Connect) > 0", [&] { return listener.Count(Event::Accept) > 0 && client.Count(Event::Connect) > 0; }));
    ASSERT_TRUE(listener.Accept(accepted));
    EXPECT_GT(accepted.m_hSocket, 1024u);
    ASSERT_EQ(2, client.Send("hi", 2));
    ASSERT_TRUE(WaitFor("accepted.Count(Event::Receive) > 0", [&] { return accepted.Count(Event::Receive) > 0; }));
    EXPECT_EQ("hi", accepted.Drain());
  }
  for (int fd : fillers) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
}

}  // namespace
}  // namespace socket_test
