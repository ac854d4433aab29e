/*
 * Plays the far end of a connection over non-blocking loopback sockets, and looks through
 * /proc/self/fd for descriptors left open. A TestPeer owns one descriptor, with -1 for none, and
 * gets it from ConnectTo or from a listener's TryAccept. Incoming bytes pass through Drain, which
 * gathers them and notes how the stream ended; WaitToReceive calls it while it pumps the event
 * loop, so that the program under test can act meanwhile.
 */
#include "tests/support/TestPeer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/testing/Testing.h"

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

TestPeer& TestPeer::operator=(TestPeer&& other) noexcept {
  // Without this check a self-assignment would close the descriptor and lose it. The received
  // bytes and the end-of-stream flags move along with the descriptor.
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    other.m_fd = -1;
    m_received = std::move(other.m_received);
    m_peerClosed = other.m_peerClosed;
    m_resetByPeer = other.m_resetByPeer;
  }
  return *this;
}

TestPeer::~TestPeer() { Close(); }

TestPeer TestPeer::ConnectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const sockaddr_in address = Loopback(port);
  // A non-blocking connect usually returns with EINPROGRESS while the handshake goes on, so that
  // is no failure.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    ::close(fd);
    throw std::runtime_error("connect failed");
  }
  return TestPeer(fd);
}

bool TestPeer::SendAll(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == ENOTCONN)) {
      // Waits up to 5 seconds for room each time, so the limit holds for one wait and not for the
      // whole call. The event loop is not pumped here.
      pollfd p{m_fd, POLLOUT, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

std::size_t TestPeer::SendWhatFits(const std::string& bytes, std::size_t offset) {
  while (offset < bytes.size()) {
    const ssize_t n = ::send(m_fd, bytes.data() + offset, bytes.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
    // A full buffer and a broken connection end the loop alike. From offset 4 of 10 bytes, if the
    // kernel takes 3 and then no more, the result is 7.
    if (n <= 0) break;
    offset += static_cast<std::size_t>(n);
  }
  return offset;
}

void TestPeer::Drain() {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      m_received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // Zero means the peer sent its FIN. EAGAIN and ENOTCONN only mean nothing to read yet; another
    // error counts as closed, and a reset sets both flags. errno is looked at only when recv
    // failed, as it is stale otherwise.
    if (n == 0 || (errno != EAGAIN && errno != ENOTCONN)) m_peerClosed = true;
    if (n < 0 && errno == ECONNRESET) m_resetByPeer = true;
    return;
  }
}

const std::string& TestPeer::WaitToReceive(std::size_t bytes, int timeoutMs) {
  testing_support::PumpUntil(
      [&] {
        Drain();
        return m_received.size() >= bytes;
      },
      timeoutMs);
  // Surplus bytes get 50 ms to show up, so a test that compares the whole text notices them. A
  // timeout is not reported: the caller sees it from the text returned.
  testing_support::PumpFor(50);
  Drain();
  return m_received;
}

void TestPeer::Close() {
  if (m_fd >= 0) ::close(m_fd);
  // Makes a second Close, or the destructor after one, do nothing, rather than close a number the
  // system may have given out again.
  m_fd = -1;
}

void TestPeer::Reset() {
  if (m_fd < 0) return;
  // Lingering switched on with a time of zero makes close drop unsent data and send RST in place
  // of FIN.
  linger abortive{1, 0};
  ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  Close();
}

void TestPeer::ShutdownWrite() { ::shutdown(m_fd, SHUT_WR); }

TestListener::TestListener(std::uint16_t port) {
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(port);
  // As servers do, so that one can come back on its port while its closed connections wait out
  // their time there (those connections inherit the option from this socket).
  const int reuse = 1;
  if (m_fd >= 0) ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_fd, 128) != 0)
    throw std::runtime_error(std::string("test listener failed: ") + std::strerror(errno));
  // With port 0 the kernel picks the port at bind, so the real number has to be asked for.
  socklen_t length = sizeof address;
  ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
}

TestListener::~TestListener() { ::close(m_fd); }

TestPeer TestListener::TryAccept() {
  const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  return fd < 0 ? TestPeer() : TestPeer(fd);
}

int OpenDescriptorCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    --count;  // the directory's own descriptor
  }
  return count;
}

std::string DescribeDescriptors() {
  std::string description;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      char target[256] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      // readlink adds no terminator: the zeroed buffer and the byte held back supply it, and a
      // longer target is cut.
      const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
      description += std::string(entry->d_name) + " -> " + (n > 0 ? target : "?") + "\n";
    }
    ::closedir(dir);
  }
  return description;
}

int OpenSocketCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      char target[64] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      // The descriptor opendir uses refers to a folder, so unlike in OpenDescriptorCount nothing
      // is subtracted here.
      if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind("socket:", 0) == 0)
        ++count;
    }
    ::closedir(dir);
  }
  return count;
}
