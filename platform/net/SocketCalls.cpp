// The socket system calls, each wrapped once, and the descriptors kept back for the toolkit.
#include "platform/net/SocketCalls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/net/ConnectionTap.h"
#include "platform/net/ErrorIds.h"

namespace net::sys {
namespace {

// The id for errno after a failed call. A bad descriptor or address can only be the layer's own
// mistake: every descriptor passed here is one it opened and still holds.
DWORD Failure(int error = errno) {
  assert(error != EBADF && error != EFAULT && error != ENOTSOCK);
  return ErrorIdFromErrno(error);
}

DWORD Outcome(int result) { return result == 0 ? 0 : Failure(); }

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// The toolkit needs a descriptor now and then (a new thread's wake-up pipe) and aborts when none
// is left. So the layer holds a few back: when its own sockets run out it lets them go, and it
// opens no new socket until it has them back, which leaves that many for the toolkit.
class DescriptorReserve {
 public:
  bool Refill() {
    for (int& fd : m_fds) {
      if (fd >= 0) continue;
      fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
    }
    return true;
  }
  void Release() {
    for (int& fd : m_fds) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  std::array<int, 3> m_fds{-1, -1, -1};
};

DescriptorReserve& Reserve() {
  static DescriptorReserve reserve;
  return reserve;
}

// Runs a call that makes a descriptor, within the reserve's rule.
template <typename Call>
Result<int> NewDescriptor(Call call) {
  if (!Reserve().Refill()) return {-1, Failure(EMFILE)};
  const int fd = call();
  if (fd >= 0) return {fd, 0};
  const int error = errno;
  if (OutOfDescriptors(error)) Reserve().Release();
  return {-1, Failure(error)};
}

sockaddr_in SystemAddress(const Endpoint& endpoint) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = htonl(endpoint.address);
  result.sin_port = htons(endpoint.port);
  return result;
}

Endpoint FromSystem(const sockaddr_in& address) { return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)}; }

// Runs a call that fills in a sockaddr_in, and gives back what it filled in.
template <typename Call>
DWORD NameCall(Endpoint* endpoint, Call call) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  if (call(reinterpret_cast<sockaddr*>(&address), &length) != 0) return Failure();
  *endpoint = FromSystem(address);
  return 0;
}

Result<std::size_t> Transferred(ssize_t count) {
  if (count >= 0) return {static_cast<std::size_t>(count), 0};
  return {0, Failure()};
}

// Tells the capture that a connection is up, with both of its ends.
void TapOpened(ConnectionTap& tap, int fd, bool weConnected) {
  Endpoint local;
  Endpoint peer;
  if (SockName(fd, &local) != 0 || PeerName(fd, &peer) != 0) return;
  tap.Opened(fd, {local.address, local.port, peer.address, peer.port}, weConnected);
}

// Whether closing the socket now sends an RST instead of a FIN: Linux resets on a close with
// zero linger (a reset asked for) and on one with bytes still unread in the receive queue.
bool CloseResets(int fd) {
  linger option{};
  socklen_t length = sizeof option;
  if (::getsockopt(fd, SOL_SOCKET, SO_LINGER, &option, &length) == 0 && option.l_onoff && option.l_linger == 0) {
    return true;
  }
  return BytesWaiting(fd) > 0;
}

}  // namespace

std::optional<std::uint32_t> ParseDotted(const std::string& text) {
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return ntohl(address.s_addr);
}

Result<std::uint32_t> Resolve(const std::string& host) {
  if (auto dotted = ParseDotted(host)) return {*dotted, 0};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (result != 0) return {0, ErrorIdFromResolver(result, errno)};
  const std::uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return {address, 0};
}

std::string DottedText(std::uint32_t address) {
  const in_addr system{htonl(address)};
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &system, dotted, sizeof(dotted));
  return dotted;
}

int CopySystemAddress(const Endpoint& endpoint, void* buffer, int size) {
  const sockaddr_in address = SystemAddress(endpoint);
  std::memcpy(buffer, &address, static_cast<std::size_t>(std::clamp<int>(size, 0, sizeof(address))));
  return sizeof(address);
}

int ToFd(SOCKET socket) { return socket <= static_cast<SOCKET>(INT_MAX) ? static_cast<int>(socket) : -1; }

Result<int> Socket() {
  return NewDescriptor([] { return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP); });
}

Result<int> Accept(int fd, Endpoint* peer) {
  sockaddr_in address{};
  const Result<int> accepted = NewDescriptor([&] {
    socklen_t length = sizeof(address);
    return ::accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  });
  if (!accepted.ok()) return accepted;
  *peer = FromSystem(address);
  if (ConnectionTap* tap = CurrentConnectionTap()) TapOpened(*tap, accepted.value, false);
  return accepted;
}

DWORD Bind(int fd, const Endpoint& endpoint) {
  const sockaddr_in address = SystemAddress(endpoint);
  return Outcome(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
}

namespace {

int SystemListenQueue() {
  int allowed = 0;
  if (FILE* file = std::fopen("/proc/sys/net/core/somaxconn", "re")) {
    if (std::fscanf(file, "%d", &allowed) != 1) allowed = 0;
    std::fclose(file);
  }
  return std::max(allowed, SOMAXCONN);
}

}  // namespace

DWORD Listen(int fd) { return Outcome(::listen(fd, SystemListenQueue())); }

DWORD Connect(int fd, const Endpoint& endpoint) {
  const sockaddr_in address = SystemAddress(endpoint);
  return Outcome(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
}

DWORD Shutdown(int fd, int how) {
  const DWORD error = Outcome(::shutdown(fd, how));
  ConnectionTap* tap = CurrentConnectionTap();
  if (tap && error == 0 && how != SHUT_RD) tap->Ending(fd, OurEnd::Shutdown);
  return error;
}

// NOTE: close is not retried on EINTR: on Linux the descriptor is gone either way, and a second
// close could hit a descriptor some other code has opened meanwhile.
DWORD Close(int fd) {
  if (ConnectionTap* tap = CurrentConnectionTap()) tap->Ending(fd, CloseResets(fd) ? OurEnd::Reset : OurEnd::Close);
  return ::close(fd) == 0 || errno == EINTR ? 0 : Failure();
}

DWORD SetReuseAddress(int fd) {
  const int on = 1;
  return Outcome(::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)));
}

DWORD SetLinger(int fd, bool on, int seconds) {
  const linger option{on ? 1 : 0, seconds};
  return Outcome(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof(option)));
}

DWORD PendingError(int fd) {
  int error = 0;
  socklen_t length = sizeof(error);
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return Failure();
  if (error != 0) return ErrorIdFromErrno(error);
  // Asked only once a connect under way has ended: no error means the connection is up.
  if (ConnectionTap* tap = CurrentConnectionTap()) TapOpened(*tap, fd, true);
  return 0;
}

DWORD PeerName(int fd, Endpoint* endpoint) {
  return NameCall(endpoint, [fd](sockaddr* address, socklen_t* length) { return ::getpeername(fd, address, length); });
}

DWORD SockName(int fd, Endpoint* endpoint) {
  return NameCall(endpoint, [fd](sockaddr* address, socklen_t* length) { return ::getsockname(fd, address, length); });
}

Result<std::size_t> Send(int fd, const void* buffer, std::size_t length, int flags) {
  const Result<std::size_t> sent = Transferred(::send(fd, buffer, length, flags | MSG_NOSIGNAL | MSG_DONTWAIT));
  ConnectionTap* tap = CurrentConnectionTap();
  if (tap && sent.ok() && sent.value > 0) tap->Sent(fd, static_cast<const char*>(buffer), sent.value);
  return sent;
}

Result<std::size_t> Receive(int fd, void* buffer, std::size_t length, int flags) {
  const Result<std::size_t> received = Transferred(::recv(fd, buffer, length, flags | MSG_DONTWAIT));
  ConnectionTap* tap = CurrentConnectionTap();
  if (!tap || (flags & MSG_PEEK)) return received;
  if (received.ok() && received.value > 0) {
    tap->Read(fd, static_cast<const char*>(buffer), received.value);
  } else if (received.ok() && length > 0) {
    tap->PeerEnded(fd, false);
  } else if (received.error == ErrorIdFromErrno(ECONNRESET)) {
    tap->PeerEnded(fd, true);
  }
  return received;
}

Result<std::size_t> SendRecord(int fd, const void* buffer, std::size_t length) {
  return Transferred(::send(fd, buffer, length, MSG_NOSIGNAL | MSG_DONTWAIT));
}

Result<std::size_t> ReceiveRecord(int fd, void* buffer, std::size_t length) {
  return Transferred(::recv(fd, buffer, length, MSG_DONTWAIT));
}

bool HasInput(int fd) {
  pollfd one{fd, POLLIN, 0};
  return ::poll(&one, 1, 0) == 1 && (one.revents & POLLIN);
}

Result<int> NewReadySet() {
  return NewDescriptor([] { return ::epoll_create1(EPOLL_CLOEXEC); });
}

DWORD WatchInSet(int set, int fd, std::uint64_t tag, bool read, bool write, bool* inSet) {
  epoll_event event{};
  event.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
  event.data.u64 = tag;
  if (event.events == 0) {
    if (!*inSet) return 0;
    // Its only failure is a descriptor already out of the set (closed meanwhile): out either way.
    *inSet = false;
    ::epoll_ctl(set, EPOLL_CTL_DEL, fd, nullptr);
    return 0;
  }
  int op = *inSet ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  if (::epoll_ctl(set, op, fd, &event) != 0) {
    // Our own record and the kernel's disagree only if the descriptor was closed and opened
    // again behind the layer's back: follow the kernel's.
    if (errno != (op == EPOLL_CTL_ADD ? EEXIST : ENOENT)) return Failure();
    op = op == EPOLL_CTL_ADD ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
    if (::epoll_ctl(set, op, fd, &event) != 0) return Failure();
  }
  *inSet = true;
  return 0;
}

Result<int> TakeReady(int set, Readiness* ready, int max) {
  std::array<epoll_event, 256> events;
  const int n = ::epoll_wait(set, events.data(), std::min<int>(max, static_cast<int>(events.size())), 0);
  if (n < 0) return {0, errno == EINTR ? 0 : Failure()};
  constexpr std::uint32_t kEnded = EPOLLHUP | EPOLLERR;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t what = events[static_cast<std::size_t>(i)].events;
    ready[i] = {events[static_cast<std::size_t>(i)].data.u64, (what & (EPOLLIN | kEnded)) != 0,
                (what & (EPOLLOUT | kEnded)) != 0};
  }
  return {n, 0};
}

std::size_t BytesWaiting(int fd) {
  int count = 0;
  return ::ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

Peek PeekOne(int fd, DWORD* errorId) {
  char byte;
  const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return Peek::Data;
  ConnectionTap* tap = CurrentConnectionTap();
  if (n == 0) {
    if (tap) tap->PeerEnded(fd, false);
    return Peek::EndOfStream;
  }
  if (errno == EAGAIN || errno == EINTR) return Peek::Nothing;
  *errorId = Failure();
  if (tap) tap->PeerEnded(fd, true);
  return Peek::Error;
}

}  // namespace net::sys
