// Opens many TCP connections to 127.0.0.1:<port> at a steady pace and holds them, then answers
// commands on standard input, one a line:
//   check   prints "alive <n> dead <m>": how many the server still holds open
//   close   closes every connection, prints "closed <n>" and exits (so does end of input)
//   kd_opener <port> <count> <per-second>
// Prints "open <n> failed <m> ms <elapsed>" once every connection is up or has failed.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Tools.h"

namespace {

constexpr int kHandshakeMs = 30'000;       // a handshake still under way after this has failed
constexpr int kCommandWaitMs = 600'000;    // the benchmark has gone away

bool Completed(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Takes the finished handshakes out of `pending`, counting the failed ones.
void Settle(std::vector<int>& pending, std::vector<int>& open, int& failed, int timeoutMs) {
  if (pending.empty()) return;
  std::vector<pollfd> polls;
  for (int fd : pending) polls.push_back({fd, POLLOUT, 0});
  if (::poll(polls.data(), polls.size(), timeoutMs) <= 0) return;
  std::vector<int> still;
  for (const pollfd& p : polls) {
    if (p.revents == 0) {
      still.push_back(p.fd);
    } else if (Completed(p.fd)) {
      open.push_back(p.fd);
    } else {
      ::close(p.fd);
      ++failed;
    }
  }
  pending.swap(still);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kd_opener <port> <count> <per-second>\n");
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(tools::Number(argv[1]));
  const int count = static_cast<int>(tools::Number(argv[2]));
  const double rate = static_cast<double>(tools::Number(argv[3]));
  if (tools::RaiseDescriptorLimit(static_cast<rlim_t>(count) + 64) < count + 16) {
    std::fprintf(stderr, "kd_opener: cannot hold %d descriptors\n", count);
    return 2;
  }

  std::vector<int> open, pending;
  open.reserve(static_cast<std::size_t>(count));
  int failed = 0;
  const std::int64_t start = tools::NowNs();
  for (int i = 0; i < count; ++i) {
    const std::int64_t due = start + static_cast<std::int64_t>(i * 1e9 / rate);
    const timespec when{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) tools::Fail("socket");
    const sockaddr_in address = tools::Loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      open.push_back(fd);
    } else if (errno == EINPROGRESS) {
      pending.push_back(fd);
    } else {
      ::close(fd);
      ++failed;
    }
    Settle(pending, open, failed, 0);
  }
  const std::int64_t handshakeDeadline = tools::NowNs() + kHandshakeMs * 1'000'000LL;
  while (!pending.empty() && tools::NowNs() < handshakeDeadline) Settle(pending, open, failed, 100);
  for (int fd : pending) ::close(fd);
  failed += static_cast<int>(pending.size());
  std::printf("open %zu failed %d ms %lld\n", open.size(), failed,
              static_cast<long long>((tools::NowNs() - start) / 1'000'000));
  std::fflush(stdout);

  std::string line;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, kCommandWaitMs) <= 0) break;
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n <= 0) break;
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line == "close") break;
    if (line == "check") {
      // A connection the server closed (or reset) reads as ready: end of stream or an error.
      int dead = 0;
      std::vector<pollfd> polls;
      for (int fd : open) polls.push_back({fd, POLLIN, 0});
      ::poll(polls.data(), polls.size(), 0);
      for (const pollfd& p : polls) dead += (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
      std::printf("alive %zu dead %d\n", open.size() - static_cast<std::size_t>(dead), dead);
      std::fflush(stdout);
    }
    line.clear();
  }
  for (int fd : open) ::close(fd);
  std::printf("closed %zu\n", open.size());
  return 0;
}
