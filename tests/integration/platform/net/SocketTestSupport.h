#pragma once
// What the socket tests share: a socket that records its notifications, a listening fixture on
// 127.0.0.1, and a plain blocking peer for the cases the layer's own calls cannot produce.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/net/AsyncSocket.h"
#include "platform/testing/Testing.h"
#include "platform/net/Reactor.h"

namespace socket_test {

enum class Event { Accept, Receive, Send, Connect, Close };

struct Notification {
  Event event;
  int error;
  friend bool operator==(const Notification&, const Notification&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notification& n) {
  static const char* const kNames[] = {"Accept", "Receive", "Send", "Connect", "Close"};
  return out << kNames[static_cast<int>(n.event)] << "(" << n.error << ")";
}

constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

// Records each notification, then runs the handler, which may delete the socket.
class ProbeSocket : public CAsyncSocket {
 public:
  std::vector<Notification> seen;
  std::function<void(ProbeSocket&, Event, int)> handler;

  int Count(Event event) const {
    int n = 0;
    for (const Notification& s : seen) n += s.event == event;
    return n;
  }
  // Reads everything waiting, as a program's OnReceive would.
  std::string Drain() {
    std::string all;
    char buffer[8192];
    int n;
    while ((n = Receive(buffer, sizeof(buffer))) > 0) all.append(buffer, static_cast<std::size_t>(n));
    return all;
  }

 protected:
  void OnAccept(int e) override { Note(Event::Accept, e); }
  void OnReceive(int e) override { Note(Event::Receive, e); }
  void OnSend(int e) override { Note(Event::Send, e); }
  void OnConnect(int e) override { Note(Event::Connect, e); }
  void OnClose(int e) override { Note(Event::Close, e); }

 private:
  void Note(Event event, int error) {
    seen.push_back({event, error});
    if (handler) handler(*this, event, error);  // last: it may delete this
  }
};

// A blocking peer made with the plain system calls.
class RawPeer {
 public:
  explicit RawPeer(UINT port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  }
  ~RawPeer() { Close(); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  void Send(const std::string& text) { ASSERT_EQ(static_cast<ssize_t>(text.size()), ::send(m_fd, text.data(), text.size(), 0)); }
  void ShutdownWrite() { ::shutdown(m_fd, SHUT_WR); }
  // Closing with a zero linger time sends a reset instead of the end of the stream.
  void Reset() {
    const linger abortive{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    Close();
  }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// A socket listening on 127.0.0.1, on a port the system chose.
class ListeningTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, kAllEvents, u"127.0.0.1"));
    ASSERT_NE(SOCKET_ERROR, winsock::listen(listener.m_hSocket, 5));
    CString address;
    ASSERT_TRUE(listener.GetSockName(address, port));
  }

  // Waits for OnAccept and accepts into the given socket.
  void AcceptInto(CAsyncSocket& connection) {
    const int before = listener.Count(Event::Accept);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return listener.Count(Event::Accept) > before; }))
        << "no OnAccept";
    ASSERT_TRUE(listener.Accept(connection)) << GetLastError();
  }

  // A connection made by the layer's own client socket, accepted into the given socket.
  void ConnectPair(ProbeSocket& client, CAsyncSocket& accepted) {
    ASSERT_TRUE(client.Create());
    ASSERT_FALSE(client.Connect(u"127.0.0.1", port));
    ASSERT_EQ(static_cast<DWORD>(WSAEWOULDBLOCK), GetLastError());
    AcceptInto(accepted);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return client.Count(Event::Connect) > 0; })) << "no OnConnect";
  }

  // Runs the loop for a while and returns how often a socket notifier woke the layer.
  static std::uint64_t ActivationsWhilePumping(int milliseconds) {
    const net::Reactor& reactor = *net::Reactor::Current();
    const std::uint64_t before = reactor.Activations();
    testing_support::PumpFor(milliseconds);
    return reactor.Activations() - before;
  }

  ProbeSocket listener;
  UINT port = 0;
};

}  // namespace socket_test
