// The socket system calls, each wrapped once, and the descriptors kept back for the toolkit.
#include "platform/net/SocketCalls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "platform/Winsock.h"
#include "platform/net/ErrorIds.h"

namespace net::sys {
namespace {

template <typename Result>
Result Fail(Result result) {
  SetLastError(ErrorIdFromErrno(errno));
  return result;
}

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
int NewDescriptor(Call call) {
  if (!Reserve().Refill()) {
    errno = EMFILE;
    return Fail(-1);
  }
  const int fd = call();
  if (fd < 0) {
    if (OutOfDescriptors(errno)) {
      const int error = errno;
      Reserve().Release();
      errno = error;
    }
    return Fail(-1);
  }
  return fd;
}

}  // namespace

int ToFd(SOCKET socket) { return socket <= static_cast<SOCKET>(INT_MAX) ? static_cast<int>(socket) : -1; }

int Socket() {
  return NewDescriptor([] { return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP); });
}

int Accept(int fd, sockaddr_in* peer) {
  return NewDescriptor([&] {
    socklen_t length = sizeof(*peer);
    return ::accept4(fd, reinterpret_cast<sockaddr*>(peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  });
}

bool Bind(int fd, const sockaddr_in& address) {
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
  return Fail(false);
}

bool Listen(int fd, int backlog) { return ::listen(fd, backlog) == 0 || Fail(false); }

int Connect(int fd, const sockaddr_in& address) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return 0;
  return Fail(-1);
}

bool Shutdown(int fd, int how) { return ::shutdown(fd, how) == 0 || Fail(false); }

// NOTE: close is not retried on EINTR: on Linux the descriptor is gone either way, and a second
// close could hit a descriptor some other code has opened meanwhile.
bool Close(int fd) { return ::close(fd) == 0 || (errno == EINTR) || Fail(false); }

bool SetReuseAddress(int fd) {
  const int on = 1;
  return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0 || Fail(false);
}

DWORD PendingError(int fd) {
  int error = 0;
  socklen_t length = sizeof(error);
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  return error == 0 ? 0 : ErrorIdFromErrno(error);
}

bool PeerName(int fd, sockaddr_in* address) {
  socklen_t length = sizeof(*address);
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(address), &length) == 0 || Fail(false);
}

bool SockName(int fd, sockaddr_in* address) {
  socklen_t length = sizeof(*address);
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(address), &length) == 0 || Fail(false);
}

ssize_t Send(int fd, const void* buffer, size_t length, int flags) {
  const ssize_t sent = ::send(fd, buffer, length, flags | MSG_NOSIGNAL | MSG_DONTWAIT);
  return sent >= 0 ? sent : Fail<ssize_t>(-1);
}

ssize_t Receive(int fd, void* buffer, size_t length, int flags) {
  const ssize_t received = ::recv(fd, buffer, length, flags | MSG_DONTWAIT);
  return received >= 0 ? received : Fail<ssize_t>(-1);
}

bool HasInput(int fd) {
  pollfd one{fd, POLLIN, 0};
  return ::poll(&one, 1, 0) == 1 && (one.revents & POLLIN);
}

int NewReadySet() {
  return NewDescriptor([] { return ::epoll_create1(EPOLL_CLOEXEC); });
}

bool WatchInSet(int set, int fd, std::uint64_t tag, bool read, bool write, bool* inSet) {
  epoll_event event{};
  event.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
  event.data.u64 = tag;
  if (event.events == 0) {
    if (!*inSet) return true;
    // Its only failure is a descriptor already out of the set (closed meanwhile): out either way.
    *inSet = false;
    ::epoll_ctl(set, EPOLL_CTL_DEL, fd, nullptr);
    return true;
  }
  int op = *inSet ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  if (::epoll_ctl(set, op, fd, &event) != 0) {
    // Our own record and the kernel's disagree only if the descriptor was closed and opened
    // again behind the layer's back: follow the kernel's.
    if (errno != (op == EPOLL_CTL_ADD ? EEXIST : ENOENT)) return Fail(false);
    op = op == EPOLL_CTL_ADD ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
    if (::epoll_ctl(set, op, fd, &event) != 0) return Fail(false);
  }
  *inSet = true;
  return true;
}

int TakeReady(int set, Readiness* ready, int max) {
  std::array<epoll_event, 256> events;
  const int n = ::epoll_wait(set, events.data(), std::min<int>(max, static_cast<int>(events.size())), 0);
  if (n < 0) return errno == EINTR ? 0 : Fail(-1);
  constexpr std::uint32_t kEnded = EPOLLHUP | EPOLLERR;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t what = events[static_cast<std::size_t>(i)].events;
    ready[i] = {events[static_cast<std::size_t>(i)].data.u64, (what & (EPOLLIN | kEnded)) != 0,
                (what & (EPOLLOUT | kEnded)) != 0};
  }
  return n;
}

Peek PeekOne(int fd, DWORD* errorId) {
  char byte;
  const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return Peek::Data;
  if (n == 0) return Peek::EndOfStream;
  if (errno == EAGAIN || errno == EINTR) return Peek::Nothing;
  *errorId = ErrorIdFromErrno(errno);
  return Peek::Error;
}

}  // namespace net::sys
