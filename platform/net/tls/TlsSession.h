#pragma once
// One connection's TLS session over its non-blocking socket. Owns the OpenSSL session and the BIO
// that carries its records through the layer's system calls (never the capture's: the capture is
// told the application's bytes instead); not the descriptor, which stays the socket's. Every call
// returns at once: what a step needs from the socket (readable, writable) is said, and the socket
// watch waits for it in the reactor.
#include <openssl/ssl.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/net/SocketCalls.h"
#include "platform/net/TlsSettings.h"
#include "platform/net/tls/TlsContext.h"

namespace net::tls {

class TlsSession {
 public:
  // peerHost: for a client, the host connected to, checked (as a name or an IP address) when
  // the settings name no server.
  TlsSession(std::shared_ptr<TlsContext> context, int fd, const std::string& peerHost);
  ~TlsSession();  // sends nothing: a reset or a close without close_notify is the caller's choice
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  bool Valid() const { return m_session != nullptr; }
  enum class Step { Done, WantRead, WantWrite, Failed };
  // The handshake goes as far as the socket allows; Failed with Problem() said.
  Step Handshake();
  bool Established() const { return m_established; }
  const std::string& Problem() const { return m_problem; }

  // What the stream holds next, as a peek at the socket would say it for plain TCP.
  enum class Next { Data, Nothing, CloseNotify, Truncated, Reset, Failed };
  Next Peek();
  // Application bytes already decrypted, waiting: the socket may have nothing more to read.
  bool Pending() const;
  // As many application bytes as are there, up to length: 0 once close_notify came; the error
  // WSAEWOULDBLOCK when none are there yet.
  sys::Result<std::size_t> Read(void* buffer, std::size_t length);
  // Takes what it can; WSAEWOULDBLOCK when the socket takes nothing now.
  sys::Result<std::size_t> Write(const void* buffer, std::size_t length);
  // close_notify, as far as the socket takes it now; before the FIN of a shutdown.
  void SendCloseNotify();
  // The peer's stream ended without close_notify: it may have been cut short.
  bool Truncated() const { return m_ended == Next::Truncated; }

  TlsPeerInfo PeerInfo() const;
  // For the verify callback: the first reason a certificate of the chain was not trusted.
  void NoteVerifyError(int error);
  static TlsSession* Of(SSL* session);
  // What the BIO saw the socket do (TlsSession.cpp).
  struct Transport;

 private:
  // What an OpenSSL call's failure means, once the BIO has said what the socket did.
  Next Ending(int result);
  sys::Result<std::size_t> Failure(int result);

  std::shared_ptr<TlsContext> m_context;
  SSL* m_session = nullptr;
  std::unique_ptr<Transport> m_transport;
  bool m_established = false;
  Next m_ended = Next::Nothing;  // how the stream ended, once it has
  int m_verifyError = 0;
  std::string m_problem;
};

}  // namespace net::tls
