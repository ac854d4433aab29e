// The reference server of the scale benchmark: accepts connections on 127.0.0.1 (backlog 5, as
// the program under test), keeps them until the peer closes, and does nothing else. One poll()
// loop, no toolkit: what holding connections costs without any program around it.
// Prints "port <n>", then answers commands on standard input, one a line:
//   stats   prints "conns <n> rss_kb <k> fds <f> cpu_us <user+system microseconds>"
//   quit    exits (so does end of input, or ten minutes without a command)
#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tools.h"

namespace {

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

}  // namespace

int main() {
  tools::RaiseDescriptorLimit(65536);
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address = tools::Loopback(0);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 5) != 0)
    tools::Fail("listen");
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::printf("port %u\n", ntohs(address.sin_port));
  std::fflush(stdout);

  // [0] standard input, [1] the listener, then the connections.
  std::vector<pollfd> polls{{STDIN_FILENO, POLLIN, 0}, {listener, POLLIN, 0}};
  std::string command;
  for (;;) {
    const int ready = ::poll(polls.data(), polls.size(), 600'000);
    if (ready <= 0) return 0;
    if (polls[0].revents) {
      char c = 0;
      if (::read(STDIN_FILENO, &c, 1) != 1) return 0;
      if (c == '\n') {
        if (command == "quit") return 0;
        if (command == "stats")
          std::printf("conns %zu rss_kb %ld fds %d cpu_us %lld\n", polls.size() - 2, StatusKb("VmRSS"), Descriptors(),
                      CpuMicroseconds());
        std::fflush(stdout);
        command.clear();
      } else {
        command += c;
      }
    }
    if (polls[1].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) polls.push_back({fd, POLLIN, 0});
    }
    for (std::size_t i = 2; i < polls.size();) {
      if (polls[i].revents) {
        char buffer[4096];
        const ssize_t n = ::recv(polls[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          ::close(polls[i].fd);
          polls[i] = polls.back();
          polls.pop_back();
          continue;
        }
      }
      ++i;
    }
  }
}
