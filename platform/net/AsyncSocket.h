#pragma once
// An asynchronous socket: non-blocking, with readiness turned into notifications (OnAccept,
// OnReceive, OnSend, OnConnect, OnClose) delivered from the one UI thread's event loop.
// The object owns its socket; the layer owns the watch on it.
#include <memory>

#include <string>

#include "platform/text/CString.h"
#include "platform/net/TlsSettings.h"
#include "platform/net/Winsock.h"

class SocketWatch;  // the layer's readiness watch; never seen by the programs
namespace net {
class Reactor;
namespace tls {
class TlsContext;
class TlsSession;
}  // namespace tls
}  // namespace net

class CAsyncSocket : private net::SocketOwner {
 public:
  CAsyncSocket();
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  SOCKET m_hSocket = INVALID_SOCKET;
  operator SOCKET() const { return m_hSocket; }  // NOLINT: implicit, as on Windows

  // An IPv4 socket bound to the address (dotted text; null or empty: any) and the port's low
  // 16 bits, watched for the events given. FALSE with the cause in GetLastError; a socket whose
  // bind failed is closed again.
  BOOL Create(UINT socketPort = 0, int socketType = SOCK_STREAM,
              long events = FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
              LPCWSTR socketAddress = nullptr);
  // Takes one waiting connection into the given object, which then gets the same watch.
  virtual BOOL Accept(CAsyncSocket& connected, void* address = nullptr, int* addressLength = nullptr);
  // Starts a connection; FALSE with WSAEWOULDBLOCK while it is under way (OnConnect tells the end).
  BOOL Connect(LPCWSTR hostAddress, UINT hostPort);
  BOOL GetPeerName(CString& peerAddress, UINT& peerPort);
  BOOL GetSockName(CString& address, UINT& port);
  virtual int Receive(void* buffer, int length, int flags = 0);
  virtual int Send(const void* buffer, int length, int flags = 0);
  // Closes the socket if one is open; nothing is delivered for it afterwards.
  virtual void Close();
  // Lets go of the socket without closing it: nothing more is delivered to this object, and the
  // handle returned (INVALID_SOCKET when there was none) is the caller's, for Attach.
  SOCKET Detach();
  // Takes a connected socket that another object let go of, watched for the events given, as if
  // it had just been accepted. FALSE with the cause in GetLastError; the socket is closed then,
  // as it could never be told of anything.
  BOOL Attach(SOCKET socket, long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);

  // TLS over this socket, as the settings make it (a server's: a listening socket, whose
  // connections each get a session as they are accepted; a client's: before Connect). The
  // session then sits between the program and the socket: Receive and Send carry the
  // application's bytes, OnReceive comes only when some are there, OnTlsHandshake tells the
  // handshake's end before anything is read or sent, and OnClose the session's end. FALSE with
  // the reason in one line when a file the settings name is refused. Lasts until Close.
  BOOL UseTls(const TlsSettings& settings, BOOL server, std::string& problem);
  BOOL UsesTls() const { return m_tls != nullptr; }
  // After the handshake: what it agreed on and the certificate the peer showed.
  TlsPeerInfo GetTlsPeerInfo() const;
  // Why the handshake failed, for OnTlsHandshake with an error.
  std::string GetTlsProblem() const;
  // At OnClose: the peer ended its stream without close_notify, so it may have been cut short.
  BOOL TlsClosedWithoutCloseNotify() const;

  // Tells code inside a notification that may run a nested loop (a message box), where the
  // socket can be closed or destroyed, whether that happened: the object must not be touched
  // then. Watches nest, one per frame, innermost last.
  class CloseWatch {
   public:
    explicit CloseWatch(CAsyncSocket& socket);
    ~CloseWatch();
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;
    bool Closed() const { return m_socket == nullptr; }

   private:
    friend class CAsyncSocket;
    CAsyncSocket* m_socket;  // null once closed or destroyed
    CloseWatch* const m_outer;
  };

 protected:
  virtual void OnReceive(int errorCode);
  virtual void OnSend(int errorCode);
  virtual void OnAccept(int errorCode);
  virtual void OnConnect(int errorCode);
  virtual void OnClose(int errorCode);
  // The TLS handshake ended: 0, and bytes go once this returns; or the id of its failure
  // (GetTlsProblem says why), and OnClose follows unless the socket was closed here.
  virtual void OnTlsHandshake(int errorCode);

 private:
  void Notify(long event, int errorCode) override;  // from the watch: to the On... wanted
  void StartWatching(int fd, long events, net::Reactor& reactor);
  void ForgetCloseWatches();
  void StartTls(const std::string& peerHost);
  std::unique_ptr<SocketWatch> m_watch;
  std::shared_ptr<net::tls::TlsContext> m_tlsContext;
  std::unique_ptr<net::tls::TlsSession> m_tls;
  long m_events = 0;
  CloseWatch* m_closeWatch = nullptr;  // the innermost
};
