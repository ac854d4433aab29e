// CAsyncSocket on POSIX sockets, through the layer's wrappers of the system calls; SocketWatch
// turns readiness into notifications and is told of each call that re-arms one. The thread's last error is set
// here, and only here, for each call that fails.
#include "platform/net/AsyncSocket.h"

#include <algorithm>
#include <unordered_map>

#include "platform/net/Reactor.h"
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketWatch.h"
#include "platform/net/ConnectionTap.h"
#include "platform/net/tls/TlsContext.h"
#include "platform/net/tls/TlsSession.h"

namespace {

void ToText(const net::sys::Endpoint& endpoint, CString& text, UINT& port) {
  text = CString(FromUtf8(net::sys::DottedText(endpoint.address)));
  port = endpoint.port;
}

BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

int SocketError(DWORD error) {
  SetLastError(error);
  return SOCKET_ERROR;
}

// The TLS sessions of sockets let go of (Detach), until their descriptor is attached again: the
// session is the connection's as much as the descriptor is.
std::unordered_map<int, std::unique_ptr<net::tls::TlsSession>>& DetachedSessions() {
  static auto* sessions = new std::unordered_map<int, std::unique_ptr<net::tls::TlsSession>>;
  return *sessions;
}

}  // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() { Close(); }

BOOL CAsyncSocket::Create(UINT socketPort, int socketType, long events, LPCWSTR socketAddress) {
  if (m_hSocket != INVALID_SOCKET) return Failed(WSAEINVAL);  // already holds a socket
  if (socketType != SOCK_STREAM) return Failed(WSAESOCKTNOSUPPORT);
  net::Reactor* reactor = net::Reactor::Current();
  if (!reactor) return Failed(WSANOTINITIALISED);
  net::sys::Endpoint local{net::sys::kAnyAddress, static_cast<std::uint16_t>(socketPort & 0xFFFF)};
  if (socketAddress && *socketAddress) {
    // Only dotted text names a local address; the broadcast address cannot be bound.
    const auto dotted = net::sys::ParseDotted(ToUtf8(socketAddress));
    if (!dotted || *dotted == net::sys::kBroadcastAddress) return Failed(WSAEINVAL);
    local.address = *dotted;
  }
  const net::sys::Result<int> socket = reactor->OpenSocket();
  if (!socket.ok()) return Failed(socket.error);
  // Lets a new listening socket bind the port while connections accepted on it are still open.
  DWORD error = local.port == 0 ? 0 : net::sys::SetReuseAddress(socket.value);
  if (error == 0) error = net::sys::Bind(socket.value, local);
  if (error != 0) {
    net::sys::Close(socket.value);
    return Failed(error);
  }
  StartWatching(socket.value, events, *reactor);
  return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, void* address, int* addressLength) {
  if (!m_watch) return Failed(WSAENOTSOCK);
  net::Reactor* reactor = net::Reactor::Current();
  if (!reactor) return Failed(WSANOTINITIALISED);
  if (DWORD error = m_watch->AcceptCalled()) return Failed(error);
  net::sys::Endpoint peer;
  const net::sys::Result<int> accepted = net::sys::Accept(net::sys::ToFd(m_hSocket), &peer);
  if (!accepted.ok()) {
    if (accepted.error == WSAEMFILE) m_watch->AcceptOutOfDescriptors();
    return Failed(accepted.error);
  }

  connected.Close();
  connected.StartWatching(accepted.value, m_events, *reactor);
  if (m_tlsContext) {
    connected.m_tlsContext = m_tlsContext;
    connected.StartTls({});
  }
  if (DWORD error = connected.m_watch->StartReading()) {
    connected.Close();  // it could never be told of anything
    return Failed(error);
  }
  if (address && addressLength) *addressLength = net::sys::CopySystemAddress(peer, address, *addressLength);
  return TRUE;
}

BOOL CAsyncSocket::Connect(LPCWSTR hostAddress, UINT hostPort) {
  if (!m_watch) return Failed(WSAENOTSOCK);
  const net::sys::Result<std::uint32_t> address = net::sys::Resolve(ToUtf8(hostAddress ? hostAddress : u""));
  if (!address.ok()) return Failed(address.error);
  const DWORD result = net::sys::Connect(net::sys::ToFd(m_hSocket),
                                         {address.value, static_cast<std::uint16_t>(hostPort & 0xFFFF)});
  if (result != 0 && result != WSAEINPROGRESS) return Failed(result);  // failed at once: nothing follows
  if (m_tlsContext) StartTls(ToUtf8(hostAddress ? hostAddress : u""));
  // Even a connect that succeeded at once is reported from the loop, as the program expects.
  if (DWORD error = m_watch->StartConnecting()) return Failed(error);
  return result == 0 ? TRUE : Failed(WSAEWOULDBLOCK);
}

BOOL CAsyncSocket::GetPeerName(CString& peerAddress, UINT& peerPort) {
  if (!m_watch) return Failed(WSAENOTSOCK);
  net::sys::Endpoint address;
  if (DWORD error = net::sys::PeerName(net::sys::ToFd(m_hSocket), &address)) return Failed(error);
  ToText(address, peerAddress, peerPort);
  return TRUE;
}

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) {
  if (!m_watch) return Failed(WSAENOTSOCK);
  net::sys::Endpoint local;
  if (DWORD error = net::sys::SockName(net::sys::ToFd(m_hSocket), &local)) return Failed(error);
  ToText(local, address, port);
  return TRUE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
  if (!m_watch) return SocketError(WSAENOTSOCK);
  // Armed first: should the readiness set refuse, the bytes stay in the socket for a later call.
  if (DWORD error = m_watch->ReceiveCalled()) return SocketError(error);
  if (m_tls) {
    if (!m_watch->TlsOpen()) return SocketError(WSAEWOULDBLOCK);
    const net::sys::Result<std::size_t> read = m_tls->Read(buffer, static_cast<std::size_t>(std::max(length, 0)));
    if (!read.ok()) {
      m_watch->CallFailed(read.error);
      return SocketError(read.error);
    }
    net::ConnectionTap* tap = net::CurrentConnectionTap();
    if (tap && read.value > 0) tap->Read(static_cast<int>(m_hSocket), static_cast<const char*>(buffer), read.value);
    if (m_tls->Pending()) m_watch->TlsPending();
    return static_cast<int>(read.value);
  }
  const net::sys::Result<std::size_t> received =
      net::sys::Receive(net::sys::ToFd(m_hSocket), buffer, static_cast<std::size_t>(std::max(length, 0)), flags);
  if (received.ok()) {
    if (flags == 0) m_watch->Received(static_cast<std::size_t>(std::max(length, 0)), received.value);
    return static_cast<int>(received.value);
  }
  m_watch->CallFailed(received.error);
  return SocketError(received.error);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
  if (!m_watch) return SocketError(WSAENOTSOCK);
  if (m_tls) {
    // Before the program has heard of the handshake, what it sends waits in its queue.
    const net::sys::Result<std::size_t> sent =
        m_watch->TlsOpen() ? m_tls->Write(buffer, static_cast<std::size_t>(std::max(length, 0)))
                           : net::sys::Result<std::size_t>{0, WSAEWOULDBLOCK};
    if (sent.ok()) {
      net::ConnectionTap* tap = net::CurrentConnectionTap();
      if (tap && sent.value > 0) tap->Sent(static_cast<int>(m_hSocket), static_cast<const char*>(buffer), sent.value);
      return static_cast<int>(sent.value);
    }
    if (sent.error != WSAEWOULDBLOCK) {
      m_watch->CallFailed(sent.error);
    } else if (DWORD error = m_watch->SendWouldBlock()) {
      return SocketError(error);
    }
    return SocketError(sent.error);
  }
  const net::sys::Result<std::size_t> sent =
      net::sys::Send(net::sys::ToFd(m_hSocket), buffer, static_cast<std::size_t>(std::max(length, 0)), flags);
  if (sent.ok()) return static_cast<int>(sent.value);
  if (sent.error != WSAEWOULDBLOCK) {
    m_watch->CallFailed(sent.error);
  } else if (DWORD error = m_watch->SendWouldBlock()) {
    return SocketError(error);  // OnSend could never come
  }
  return SocketError(sent.error);
}

CAsyncSocket::CloseWatch::CloseWatch(CAsyncSocket& socket) : m_socket(&socket), m_outer(socket.m_closeWatch) {
  socket.m_closeWatch = this;
}

CAsyncSocket::CloseWatch::~CloseWatch() {
  if (m_socket) m_socket->m_closeWatch = m_outer;
}

void CAsyncSocket::ForgetCloseWatches() {
  for (CloseWatch* watch = m_closeWatch; watch; watch = watch->m_outer) watch->m_socket = nullptr;
  m_closeWatch = nullptr;
}

void CAsyncSocket::Close() {
  // The destructor closes too, so every watch hears of either.
  ForgetCloseWatches();
  if (m_hSocket == INVALID_SOCKET) return;
  // The watch goes first: the descriptor must leave the readiness set before it can be reused.
  // The session goes without a word: a close that should say close_notify shuts down first.
  m_watch.reset();
  m_tls.reset();
  m_tlsContext.reset();
  net::sys::Close(net::sys::ToFd(m_hSocket));
  m_hSocket = INVALID_SOCKET;
  m_events = 0;
}

SOCKET CAsyncSocket::Detach() {
  // To code inside a notification, a socket let go of is as gone as a closed one.
  ForgetCloseWatches();
  const SOCKET socket = m_hSocket;
  // Out of the readiness set, so that its new owner's watch is the only one.
  m_watch.reset();
  if (m_tls && socket != INVALID_SOCKET) DetachedSessions()[net::sys::ToFd(socket)] = std::move(m_tls);
  m_tls.reset();
  m_tlsContext.reset();
  m_hSocket = INVALID_SOCKET;
  m_events = 0;
  return socket;
}

BOOL CAsyncSocket::Attach(SOCKET socket, long events) {
  if (m_hSocket != INVALID_SOCKET || socket == INVALID_SOCKET) return Failed(WSAEINVAL);
  net::Reactor* reactor = net::Reactor::Current();
  if (!reactor) return Failed(WSANOTINITIALISED);
  StartWatching(net::sys::ToFd(socket), events, *reactor);
  if (auto found = DetachedSessions().find(net::sys::ToFd(socket)); found != DetachedSessions().end()) {
    m_tls = std::move(found->second);
    DetachedSessions().erase(found);
    m_watch->UseTls(m_tls.get());
  }
  if (DWORD error = m_watch->StartReading()) {
    Close();  // it could never be told of anything
    return Failed(error);
  }
  return TRUE;
}

void CAsyncSocket::StartWatching(int fd, long events, net::Reactor& reactor) {
  m_hSocket = static_cast<SOCKET>(fd);
  m_events = events;
  net::SocketOwner& owner = *this;  // a private base: converted here, where it is accessible
  m_watch = std::make_unique<SocketWatch>(owner, fd, reactor);
}

BOOL CAsyncSocket::UseTls(const TlsSettings& settings, BOOL server, std::string& problem) {
  m_tlsContext = net::tls::TlsContext::Make(settings, server != FALSE, problem);
  return m_tlsContext ? TRUE : FALSE;
}

void CAsyncSocket::StartTls(const std::string& peerHost) {
  m_tls = std::make_unique<net::tls::TlsSession>(m_tlsContext, net::sys::ToFd(m_hSocket), peerHost);
  m_watch->UseTls(m_tls.get());
}

TlsPeerInfo CAsyncSocket::GetTlsPeerInfo() const { return m_tls ? m_tls->PeerInfo() : TlsPeerInfo{}; }

std::string CAsyncSocket::GetTlsProblem() const { return m_tls ? m_tls->Problem() : std::string(); }

BOOL CAsyncSocket::TlsClosedWithoutCloseNotify() const { return m_tls && m_tls->Truncated() ? TRUE : FALSE; }

void CAsyncSocket::Notify(long event, int errorCode) {
  if (event == FD_TLS_HANDSHAKE) return OnTlsHandshake(errorCode);
  if (!(m_events & event)) return;
  switch (event) {
    case FD_ACCEPT: return OnAccept(errorCode);
    case FD_READ: return OnReceive(errorCode);
    case FD_WRITE: return OnSend(errorCode);
    case FD_CONNECT: return OnConnect(errorCode);
    case FD_CLOSE: return OnClose(errorCode);
  }
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
void CAsyncSocket::OnTlsHandshake(int) {}
