// The handshake burst's load: connects a third peer to 127.0.0.1:<port> over TLS and prints
// "connected"; on "go" (standard input) opens <count> TLS clients at <per-second>, each held open
// once its handshake is done, while the third peer sends <probes> lines <interval-ms> apart, each
// "probe <i> <send time in ns on the monotonic clock>;". Once every client's handshake has ended
// prints "handshakes <done> failed <failed>"; on "end" exits, closing everything.
//   kd_tls_burst <port> <count> <per-second> <probes> <interval-ms>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct Client {
  int fd = -1;
  SSL* ssl = nullptr;
  bool done = false;
  bool failed = false;
  short wants = POLLOUT;  // a connect under way, then what the handshake asks
};

Client Open(SSL_CTX* context, int port) {
  Client client;
  client.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (client.fd < 0 || (::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                        errno != EINPROGRESS)) {
    client.failed = true;
    return client;
  }
  client.ssl = SSL_new(context);
  SSL_set_fd(client.ssl, client.fd);
  SSL_set_connect_state(client.ssl);
  return client;
}

// One step of the handshake; the client says what it waits for next.
void Step(Client& client) {
  if (client.done || client.failed) return;
  const int result = SSL_do_handshake(client.ssl);
  if (result == 1) {
    client.done = true;
    client.wants = POLLIN;  // session tickets come after; read and drop them
    return;
  }
  const int error = SSL_get_error(client.ssl, result);
  if (error == SSL_ERROR_WANT_READ) {
    client.wants = POLLIN;
  } else if (error == SSL_ERROR_WANT_WRITE) {
    client.wants = POLLOUT;
  } else {
    client.failed = true;
    ERR_clear_error();
  }
}

void Drain(Client& client) {
  char buffer[4096];
  while (SSL_read(client.ssl, buffer, sizeof buffer) > 0) {
  }
  ERR_clear_error();
}

bool StdinLine(std::string& line) {
  static std::string buffer;
  char chunk[256];
  pollfd in{0, POLLIN, 0};
  while (::poll(&in, 1, 0) == 1) {
    const ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n <= 0) {
      line = "end";
      return true;
    }
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
  const std::size_t end = buffer.find('\n');
  if (end == std::string::npos) return false;
  line = buffer.substr(0, end);
  buffer.erase(0, end + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: kd_tls_burst <port> <count> <per-second> <probes> <interval-ms>\n");
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  const int port = std::atoi(argv[1]), count = std::atoi(argv[2]), rate = std::atoi(argv[3]);
  const int probes = std::atoi(argv[4]), intervalMs = std::atoi(argv[5]);
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());  // no verification: the window is measured

  Client third = Open(context, port);
  pollfd one{third.fd, POLLOUT, 0};
  while (!third.done && !third.failed && ::poll(&one, 1, 5000) == 1) {
    Step(third);
    one.events = third.wants;
  }
  if (!third.done) {
    std::fprintf(stderr, "kd_tls_burst: the third peer's handshake failed\n");
    return 1;
  }
  std::printf("connected\n");
  std::fflush(stdout);
  std::string line;
  while (!StdinLine(line)) ::poll(nullptr, 0, 10);
  if (line != "go") return 0;

  std::vector<Client> clients;
  clients.reserve(static_cast<std::size_t>(count));
  const long long start = NowNs();
  const long long gap = 1'000'000'000LL / rate;
  long long nextProbe = start;
  int probesSent = 0;
  bool told = false;
  std::vector<pollfd> polls;
  for (;;) {
    const long long now = NowNs();
    while (static_cast<int>(clients.size()) < count && now >= start + gap * static_cast<long long>(clients.size())) {
      clients.push_back(Open(context, port));
    }
    if (probesSent < probes && now >= nextProbe) {
      const std::string probe = "probe " + std::to_string(probesSent) + " " + std::to_string(NowNs()) + ";";
      SSL_write(third.ssl, probe.data(), static_cast<int>(probe.size()));
      ++probesSent;
      nextProbe += intervalMs * 1'000'000LL;
    }
    if (StdinLine(line) && line == "end") break;
    if (!told && static_cast<int>(clients.size()) == count) {
      int done = 0, failed = 0;
      for (const Client& client : clients) {
        done += client.done ? 1 : 0;
        failed += client.failed ? 1 : 0;
      }
      if (done + failed == count) {
        std::printf("handshakes %d failed %d\n", done, failed);
        std::fflush(stdout);
        told = true;
      }
    }
    polls.clear();
    for (const Client& client : clients) polls.push_back({client.failed ? -1 : client.fd, client.wants, 0});
    polls.push_back({third.fd, POLLIN, 0});
    ::poll(polls.data(), polls.size(), 2);
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (!polls[i].revents) continue;
      if (clients[i].done) {
        Drain(clients[i]);
      } else {
        Step(clients[i]);
      }
    }
    if (polls.back().revents) Drain(third);
  }
  return 0;
}
