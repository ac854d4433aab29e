// Sends a given number of bytes of printable text over one TCP connection on 127.0.0.1 as fast
// as the receiver takes them, then closes.
//   kd_flooder connect <port> <bytes> [seconds [text]]   to a listening receiver; waits up to 5 s
//                                                 for it to listen; stops early after `seconds`
//                                                 (0: never)
//   kd_flooder serve <bytes> [text [go]]          listens on a port of the system's choosing,
//                                                 prints "port <n>", floods the first connection;
//                                                 with "go", prints "connected" once it has
//                                                 accepted and waits for a line on its standard
//                                                 input before the first byte (up to 60 s)
// text: "cycle" (the default: the alphabet over and over, so reads repeat one another, as a
// repetitive stream does) or "random" (printable characters in no order, so no two reads
// share more than a few characters) or "lines" (the alphabet in lines of 100 characters, the last a
// line feed: a line protocol; "lines:N" for lines of N).
// Prints "sent <bytes> <nanoseconds> <start>" when done, the start on the monotonic clock in
// nanoseconds (so that another program can time the flood from its first byte). Every wait is
// bounded.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Tools.h"

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr int kStallSeconds = 30;  // a receiver that takes nothing for this long has given up

// Each chunk sent starts `Offset(sent)` into the pattern, so the stream runs on without seams.
struct Pattern {
  std::vector<char> bytes;
  std::size_t period;
  std::size_t Offset(long long sent) const { return static_cast<std::size_t>(sent % static_cast<long long>(period)); }
};

constexpr std::size_t kLineBytes = 100;

// lineBytes: 0 for no lines.
Pattern MakePattern(bool random, std::size_t lineBytes) {
  const bool lines = lineBytes > 0;
  // Printable and never zero, so the receiver lists every byte as one character in any charset.
  Pattern pattern;
  // A random period of no round size: were it a multiple of the receivers' reads, reads a period
  // apart would be the same text, and a flood would list a few hundred lines over and over.
  pattern.period = random ? 4 * kChunk + 1 : lines ? lineBytes : 26;
  pattern.bytes.resize(pattern.period + kChunk);
  std::uint32_t state = 2024;
  for (std::size_t i = 0; i < pattern.bytes.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const std::size_t cycled = i % pattern.period;
    pattern.bytes[i] = random ? static_cast<char>(' ' + ((state >> 16) % 95)) : static_cast<char>('a' + cycled % 26);
    if (lines && cycled == lineBytes - 1) pattern.bytes[i] = '\n';
  }
  // The tail repeats the head, so a chunk may start anywhere in the period.
  std::copy(pattern.bytes.begin(), pattern.bytes.begin() + static_cast<long>(kChunk), pattern.bytes.begin() + static_cast<long>(pattern.period));
  return pattern;
}

int ConnectWithRetry(std::uint16_t port) {
  const std::int64_t deadline = tools::NowNs() + 5'000'000'000LL;
  for (;;) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) tools::Fail("socket");
    const sockaddr_in address = tools::Loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error != ECONNREFUSED || tools::NowNs() > deadline) {
      errno = error;
      tools::Fail("connect");
    }
    ::usleep(1000);
  }
}

int AcceptOne() {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = tools::Loopback(0);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0)
    tools::Fail("listen");
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::printf("port %u\n", ntohs(address.sin_port));
  std::fflush(stdout);
  pollfd waiting{listener, POLLIN, 0};
  if (::poll(&waiting, 1, 60'000) != 1) {
    std::fprintf(stderr, "kd_flooder: nobody connected\n");
    std::exit(2);
  }
  const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) tools::Fail("accept");
  ::close(listener);
  return fd;
}

void WaitForGo() {
  std::printf("connected\n");
  std::fflush(stdout);
  pollfd input{STDIN_FILENO, POLLIN, 0};
  char line[16];
  if (::poll(&input, 1, 60'000) != 1 || ::read(STDIN_FILENO, line, sizeof line) <= 0) {
    std::fprintf(stderr, "kd_flooder: no go\n");
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool serve = argc >= 3 && std::strcmp(argv[1], "serve") == 0;
  const bool connect = argc >= 4 && std::strcmp(argv[1], "connect") == 0;
  if (!serve && !connect) {
    std::fprintf(stderr, "usage: kd_flooder connect <port> <bytes> [seconds [cycle|random|lines[:N]]] | serve <bytes> [cycle|random|lines[:N] [go]]\n");
    return 2;
  }
  const long long total = tools::Number(argv[serve ? 2 : 3]);
  const long long seconds = connect && argc >= 5 ? tools::Number(argv[4]) : 0;
  const int textArg = serve ? 3 : 5;
  const bool random = argc > textArg && std::strcmp(argv[textArg], "random") == 0;
  // The receiver may be a program just started: its flood begins once it has settled.
  const bool waitForGo = serve && argc > textArg + 1 && std::strcmp(argv[textArg + 1], "go") == 0;

  const int fd = serve ? AcceptOne() : ConnectWithRetry(static_cast<std::uint16_t>(tools::Number(argv[2])));
  if (waitForGo) WaitForGo();
  timeval stall{kStallSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);

  std::size_t lineBytes = 0;
  if (argc > textArg && std::strncmp(argv[textArg], "lines", 5) == 0) {
    lineBytes = argv[textArg][5] == ':' ? std::strtoul(argv[textArg] + 6, nullptr, 10) : kLineBytes;
    if (lineBytes < 1 || lineBytes > kChunk) tools::Fail("lines:N takes 1 to 262144");
  }
  const Pattern pattern = MakePattern(random, lineBytes);
  const std::int64_t start = tools::NowNs();
  const std::int64_t stop = seconds > 0 ? start + seconds * 1'000'000'000LL : INT64_MAX;
  long long sent = 0;
  while (sent < total && tools::NowNs() < stop) {
    const std::size_t offset = pattern.Offset(sent);
    const std::size_t size = static_cast<std::size_t>(std::min<long long>(total - sent, static_cast<long long>(kChunk)));
    const ssize_t n = ::send(fd, pattern.bytes.data() + offset, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      tools::Fail("send");
    }
    sent += n;
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
  std::printf("sent %lld %lld %lld\n", sent, static_cast<long long>(tools::NowNs() - start), static_cast<long long>(start));
  return 0;
}
