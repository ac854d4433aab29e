// The reference server of the scale benchmark: accepts connections on 127.0.0.1 (backlog 5, as
// the program under test), keeps them until the peer closes, and does nothing else; no toolkit.
// With epoll (the default) a wake-up costs the same however many connections are held; with
// poll it sweeps them all, as a loop built on poll() does.
//   kd_holder [epoll|poll]
// Prints "port <n>", then answers commands on standard input, one a line:
//   stats   prints "conns <n> rss_kb <k> fds <f> cpu_us <user+system microseconds>"
//   cpu     prints "cpu_us <user+system microseconds>"
//   conns   prints "conns <n>"   (these two cost next to nothing to answer)
//   quit    exits (so does end of input, or ten minutes without a command)
#include <dirent.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Tools.h"

namespace {

constexpr int kIdleLimitMs = 600'000;

long StatusKb(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long value = -1;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::strtol(line + length + 1, nullptr, 10);
  std::fclose(status);
  return value;
}

int Descriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return count - 1;
}

long long CpuMicroseconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000LL + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

int Listen() {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address = tools::Loopback(0);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, SOMAXCONN) != 0)
    tools::Fail("listen");
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::printf("port %u\n", ntohs(address.sin_port));
  std::fflush(stdout);
  return listener;
}

// Reads standard input; false once the holder should end.
bool Command(std::string& command, std::size_t connections) {
  char c = 0;
  if (::read(STDIN_FILENO, &c, 1) != 1) return false;
  if (c != '\n') {
    command += c;
    return true;
  }
  if (command == "quit") return false;
  if (command == "cpu") std::printf("cpu_us %lld\n", CpuMicroseconds());
  if (command == "conns") std::printf("conns %zu\n", connections);
  if (command == "stats") {
    // CPU first: the other figures cost a little to collect.
    const long long cpu = CpuMicroseconds();
    std::printf("conns %zu rss_kb %ld fds %d cpu_us %lld\n", connections, StatusKb("VmRSS"), Descriptors(), cpu);
  }
  std::fflush(stdout);
  command.clear();
  return true;
}

// True when the peer has closed (or the connection failed): what it sent is thrown away.
bool Ended(int fd) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) continue;
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

int RunPoll(int listener) {
  // [0] standard input, [1] the listener, then the connections.
  std::vector<pollfd> polls{{STDIN_FILENO, POLLIN, 0}, {listener, POLLIN, 0}};
  std::string command;
  for (;;) {
    if (::poll(polls.data(), polls.size(), kIdleLimitMs) <= 0) return 0;
    if (polls[0].revents && !Command(command, polls.size() - 2)) return 0;
    if (polls[1].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) polls.push_back({fd, POLLIN, 0});
    }
    for (std::size_t i = 2; i < polls.size();) {
      if (polls[i].revents && Ended(polls[i].fd)) {
        ::close(polls[i].fd);
        polls[i] = polls.back();
        polls.pop_back();
        continue;
      }
      ++i;
    }
  }
}

int RunEpoll(int listener) {
  const int poller = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = STDIN_FILENO;
  ::epoll_ctl(poller, EPOLL_CTL_ADD, STDIN_FILENO, &event);
  event.data.fd = listener;
  ::epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);
  std::size_t connections = 0;
  std::string command;
  epoll_event ready[256];
  for (;;) {
    const int count = ::epoll_wait(poller, ready, 256, kIdleLimitMs);
    if (count <= 0) return 0;
    for (int i = 0; i < count; ++i) {
      const int fd = ready[i].data.fd;
      if (fd == STDIN_FILENO) {
        if (!Command(command, connections)) return 0;
      } else if (fd == listener) {
        for (int accepted; (accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
          epoll_event added{};
          added.events = EPOLLIN;
          added.data.fd = accepted;
          ::epoll_ctl(poller, EPOLL_CTL_ADD, accepted, &added);
          ++connections;
        }
      } else if (Ended(fd)) {
        ::close(fd);  // leaves the epoll set with it
        --connections;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  tools::RaiseDescriptorLimit(65536);
  const bool usePoll = argc > 1 && std::strcmp(argv[1], "poll") == 0;
  const int listener = Listen();
  return usePoll ? RunPoll(listener) : RunEpoll(listener);
}
