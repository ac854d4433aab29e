// CAsyncSocket on POSIX sockets. The calls are plain system calls; SocketWatch turns readiness
// into notifications and is told of each call that re-arms one.
#include "platform/AsyncSocket.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/net/ErrorIds.h"
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketWatch.h"

namespace {

// Only dotted IPv4 text names an address here; the broadcast address cannot be bound.
std::optional<in_addr> ParseDotted(const std::string& text) {
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address;
}

sockaddr_in MakeAddress(in_addr address, UINT port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr = address;
  result.sin_port = htons(static_cast<std::uint16_t>(port & 0xFFFF));
  return result;
}

// A dotted address as it is, any other text looked up: the first IPv4 address found.
std::optional<in_addr> Resolve(const std::string& host) {
  if (auto dotted = ParseDotted(host)) return dotted;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (result != 0) {
    SetLastError(net::ErrorIdFromResolver(result, errno));
    return std::nullopt;
  }
  const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return address;
}

void ToText(const sockaddr_in& address, CString& text, UINT& port) {
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof(dotted));
  text = CString(FromUtf8(dotted));
  port = ntohs(address.sin_port);
}

}  // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() { Close(); }

BOOL CAsyncSocket::Create(UINT socketPort, int socketType, long events, LPCWSTR socketAddress) {
  if (m_hSocket != INVALID_SOCKET) {
    SetLastError(WSAEINVAL);  // already holds a socket
    return FALSE;
  }
  if (socketType != SOCK_STREAM) {
    SetLastError(WSAESOCKTNOSUPPORT);
    return FALSE;
  }
  in_addr address{htonl(INADDR_ANY)};
  if (socketAddress && *socketAddress) {
    const auto dotted = ParseDotted(ToUtf8(socketAddress));
    if (!dotted || dotted->s_addr == htonl(INADDR_BROADCAST)) {
      SetLastError(WSAEINVAL);
      return FALSE;
    }
    address = *dotted;
  }
  const int fd = net::sys::Socket();
  if (fd < 0) return FALSE;
  // Lets a new listening socket bind the port while connections accepted on it are still open.
  const bool bound = ((socketPort & 0xFFFF) == 0 || net::sys::SetReuseAddress(fd)) &&
                     net::sys::Bind(fd, MakeAddress(address, socketPort));
  if (!bound) {
    const DWORD error = GetLastError();
    net::sys::Close(fd);
    SetLastError(error);
    return FALSE;
  }
  Attach(fd, events, false);
  return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, void* address, int* addressLength) {
  const int fd = net::sys::ToFd(m_hSocket);
  sockaddr_in peer{};
  const int accepted = net::sys::Accept(fd, &peer);
  const DWORD error = accepted < 0 ? GetLastError() : 0;
  if (m_watch) m_watch->AcceptCalled(error == WSAEMFILE);
  if (accepted < 0) return FALSE;

  connected.Close();
  if (address && addressLength) {
    std::memcpy(address, &peer, static_cast<std::size_t>(std::clamp<int>(*addressLength, 0, sizeof(peer))));
    *addressLength = sizeof(peer);
  }
  connected.Attach(accepted, m_events, true);
  return TRUE;
}

BOOL CAsyncSocket::Connect(LPCWSTR hostAddress, UINT hostPort) {
  const int fd = net::sys::ToFd(m_hSocket);
  if (fd < 0 || !m_watch) {
    SetLastError(WSAENOTSOCK);
    return FALSE;
  }
  const auto address = Resolve(ToUtf8(hostAddress ? hostAddress : u""));
  if (!address) return FALSE;
  const int result = net::sys::Connect(fd, MakeAddress(*address, hostPort));
  if (result != 0 && GetLastError() != WSAEINPROGRESS) return FALSE;  // failed at once: nothing follows
  // Even a connect that succeeded at once is reported from the loop, as the program expects.
  m_watch->StartConnecting();
  if (result == 0) return TRUE;
  SetLastError(WSAEWOULDBLOCK);
  return FALSE;
}

BOOL CAsyncSocket::GetPeerName(CString& peerAddress, UINT& peerPort) {
  sockaddr_in address{};
  if (!net::sys::PeerName(net::sys::ToFd(m_hSocket), &address)) return FALSE;
  ToText(address, peerAddress, peerPort);
  return TRUE;
}

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) {
  sockaddr_in local{};
  if (!net::sys::SockName(net::sys::ToFd(m_hSocket), &local)) return FALSE;
  ToText(local, address, port);
  return TRUE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
  const ssize_t received =
      net::sys::Receive(net::sys::ToFd(m_hSocket), buffer, static_cast<std::size_t>(std::max(length, 0)), flags);
  if (!m_watch) return received < 0 ? SOCKET_ERROR : static_cast<int>(received);
  if (received < 0) m_watch->CallFailed(GetLastError());
  m_watch->ReceiveCalled();
  return received < 0 ? SOCKET_ERROR : static_cast<int>(received);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
  const ssize_t sent =
      net::sys::Send(net::sys::ToFd(m_hSocket), buffer, static_cast<std::size_t>(std::max(length, 0)), flags);
  if (sent >= 0) return static_cast<int>(sent);
  if (!m_watch) return SOCKET_ERROR;
  if (GetLastError() == WSAEWOULDBLOCK) {
    m_watch->SendWouldBlock();
  } else {
    m_watch->CallFailed(GetLastError());
  }
  return SOCKET_ERROR;
}

void CAsyncSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  // The watch goes first: the descriptor must leave the readiness set before it can be reused.
  m_watch.reset();
  net::sys::Close(net::sys::ToFd(m_hSocket));
  m_hSocket = INVALID_SOCKET;
  m_events = 0;
}

void CAsyncSocket::Attach(int fd, long events, bool connected) {
  m_hSocket = static_cast<SOCKET>(fd);
  m_events = events;
  m_watch = std::make_unique<SocketWatch>(*this, fd);
  if (connected) m_watch->StartReading();
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
