// The third peer of the liveness benchmark: connects to 127.0.0.1:<port>, prints "connected",
// waits for "go" on standard input, then sends <count> short lines <interval-ms> apart, each
// "probe <i> <send time in ns on the monotonic clock>;", so that the receiver can tell how long
// a line took to reach its list. Reads whatever the server sends meanwhile, until "end" on
// standard input (or a minute), then prints "received <bytes>" and closes.
//   kd_prober <port> <count> <interval-ms>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "Tools.h"

namespace {

long long Drain(int fd) {
  long long total = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return total;
    total += n;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kd_prober <port> <count> <interval-ms>\n");
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(tools::Number(argv[1]));
  const long long count = tools::Number(argv[2]);
  const long long intervalMs = tools::Number(argv[3]);

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = tools::Loopback(port);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) tools::Fail("connect");
  std::printf("connected\n");
  std::fflush(stdout);

  std::string command;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (command != "go") {
    if (::poll(&input, 1, 60'000) <= 0) return 2;
    char c = 0;
    if (::read(STDIN_FILENO, &c, 1) != 1) return 2;
    if (c == '\n') {
      if (command != "go") command.clear();
    } else {
      command += c;
    }
  }

  long long received = 0;
  const std::int64_t start = tools::NowNs();
  for (long long i = 0; i < count; ++i) {
    const std::int64_t due = start + i * intervalMs * 1'000'000;
    while (tools::NowNs() < due) {
      pollfd readable{fd, POLLIN, 0};
      ::poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(1, (due - tools::NowNs()) / 1'000'000)));
      received += Drain(fd);
    }
    const std::string line = "probe " + std::to_string(i) + " " + std::to_string(tools::NowNs()) + ";";
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) tools::Fail("send");
  }
  // The server may still be answering: read on until told the run is over.
  command.clear();
  const std::int64_t limit = tools::NowNs() + 60'000'000'000LL;
  while (command != "end" && tools::NowNs() < limit) {
    pollfd both[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    ::poll(both, 2, 100);
    received += Drain(fd);
    if (both[1].revents) {
      char c = 0;
      if (::read(STDIN_FILENO, &c, 1) != 1) break;
      if (c == '\n') {
        if (command != "end") command.clear();
      } else {
        command += c;
      }
    }
  }
  received += Drain(fd);
  ::close(fd);
  std::printf("received %lld\n", received);
  return 0;
}
