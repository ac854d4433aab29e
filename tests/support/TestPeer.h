#pragma once
// The other end of a connection in tests: plain non-blocking POSIX sockets on 127.0.0.1, so that
// the program under test and its event loop keep running while the test drives the peer.
#include <cstdint>
#include <string>

class TestPeer {
 public:
  TestPeer() = default;
  explicit TestPeer(int fd) : m_fd(fd) {}
  TestPeer(TestPeer&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  TestPeer& operator=(TestPeer&& other) noexcept;
  ~TestPeer();

  // Starts a connection to 127.0.0.1:port; the handshake completes in the kernel's backlog.
  static TestPeer ConnectTo(std::uint16_t port);

  bool IsOpen() const { return m_fd >= 0; }
  int fd() const { return m_fd; }
  // Sends everything, waiting (bounded) while the kernel's buffer is full.
  bool SendAll(const std::string& bytes);
  // Sends the bytes from offset on, as many as the kernel takes now without waiting; returns
  // the offset reached.
  std::size_t SendWhatFits(const std::string& bytes, std::size_t offset);
  // Reads what has arrived so far without waiting; appends to Received().
  void Drain();
  const std::string& Received() const { return m_received; }
  // Pumps the program's event loop until the given number of bytes has arrived or the timeout
  // passes, then a little longer for any extra; a short timeout checks that nothing arrives.
  const std::string& WaitToReceive(std::size_t bytes, int timeoutMs = 5000);
  bool PeerClosed() const { return m_peerClosed; }
  // The peer ended the connection with a reset (a read failed with ECONNRESET), not in order.
  bool ResetByPeer() const { return m_resetByPeer; }

  void Close();          // orderly: FIN
  void Reset();          // abortive: RST
  void ShutdownWrite();  // half-close: FIN, but stays open for reading

 private:
  int m_fd = -1;
  std::string m_received;
  bool m_peerClosed = false;
  bool m_resetByPeer = false;
};

// A listening socket for tests that need a server: bound to 127.0.0.1 on a port the system chose,
// or on the port given (a server that comes back).
class TestListener {
 public:
  explicit TestListener(std::uint16_t port = 0);
  ~TestListener();
  TestListener(const TestListener&) = delete;
  TestListener& operator=(const TestListener&) = delete;

  std::uint16_t Port() const { return m_port; }
  // Takes a waiting connection without blocking; an empty peer when none waits.
  TestPeer TryAccept();

 private:
  int m_fd = -1;
  std::uint16_t m_port = 0;
};

// The number of descriptors the process holds, for leak checks.
int OpenDescriptorCount();
// The number of those that are sockets: the toolkit opens other descriptors lazily (a thread's
// wake-up eventfd), which a socket leak check should not count.
int OpenSocketCount();
// What each open descriptor refers to, one per line, for failure messages.
std::string DescribeDescriptors();
