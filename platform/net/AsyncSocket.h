#pragma once
// An asynchronous socket: non-blocking, with readiness turned into notifications (OnAccept,
// OnReceive, OnSend, OnConnect, OnClose) delivered from the one UI thread's event loop.
// The object owns its socket; the layer owns the watch on it.
#include <memory>

#include "platform/text/CString.h"
#include "platform/net/Winsock.h"

class SocketWatch;  // the layer's readiness watch; never seen by the programs
namespace net {
class Reactor;
}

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

 private:
  void Notify(long event, int errorCode) override;  // from the watch: to the On... wanted
  void StartWatching(int fd, long events, net::Reactor& reactor);
  void ForgetCloseWatches();
  std::unique_ptr<SocketWatch> m_watch;
  long m_events = 0;
  CloseWatch* m_closeWatch = nullptr;  // the innermost
};
