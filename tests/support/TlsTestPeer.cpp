/*
 * Plays the TLS end of a test connection with OpenSSL, over the socket of a TestPeer. Client() or
 * Server() prepares the session, Handshake() runs the negotiation, and the sending and reading
 * calls follow. Calls that wait retry non-blocking operations inside PumpUntil(), so that the
 * program's event loop can answer meanwhile. ReadSome() does all the reading and records in m_end
 * how the connection ended.
 */
#include "tests/support/TlsTestPeer.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/testing/Testing.h"

namespace {

// Takes the oldest queued error and empties the queue, because leftovers would mislead a later
// SSL_get_error().
std::string ErrorText() {
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  const char* reason = error ? ERR_reason_error_string(error) : nullptr;
  return reason ? reason : "no reason";
}

}  // namespace

// Takes over the context, which the destructor frees along with the session.
TlsTestPeer::TlsTestPeer(TestPeer peer, SSL_CTX* context, bool server)
    : m_peer(std::move(peer)), m_context(context), m_session(SSL_new(context)) {
  // The OpenSSL socket BIO writes with write(): a program that went must not kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  // The session uses the descriptor without owning it; closing stays with m_peer.
  SSL_set_fd(m_session, m_peer.fd());
  if (server) {
    SSL_set_accept_state(m_session);
  } else {
    SSL_set_connect_state(m_session);
  }
}

// The source is left with null pointers, which the OpenSSL free functions accept, so its
// destructor frees nothing twice.
TlsTestPeer::TlsTestPeer(TlsTestPeer&& other) noexcept
    : m_peer(std::move(other.m_peer)),
      m_context(std::exchange(other.m_context, nullptr)),
      m_session(std::exchange(other.m_session, nullptr)),
      m_received(std::move(other.m_received)),
      m_problem(std::move(other.m_problem)),
      m_end(other.m_end) {}

TlsTestPeer::~TlsTestPeer() {
  SSL_free(m_session);
  SSL_CTX_free(m_context);
}

TlsTestPeer TlsTestPeer::Client(TestPeer peer, const std::string& caFile, const std::string& name,
                                const CertificateFiles* own) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  // Without a CA file OpenSSL's client default stands, and the server's certificate is not
  // verified.
  if (!caFile.empty()) {
    SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  }
  if (own) {
    SSL_CTX_use_certificate_file(context, own->certificate.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context, own->key.c_str(), SSL_FILETYPE_PEM);
  }
  TlsTestPeer made(std::move(peer), context, false);
  if (!name.empty()) {
    // The first call sends the name to the server (SNI), the second has it compared with the
    // certificate. A mismatch stops the handshake only if caFile turned verification on.
    SSL_set_tlsext_host_name(made.m_session, name.c_str());
    SSL_set1_host(made.m_session, name.c_str());
  }
  return made;
}

TlsTestPeer TlsTestPeer::Server(TestPeer peer, const CertificateFiles& own) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate_file(context, own.certificate.c_str(), SSL_FILETYPE_PEM);
  SSL_CTX_use_PrivateKey_file(context, own.key.c_str(), SSL_FILETYPE_PEM);
  return TlsTestPeer(std::move(peer), context, true);
}

// The attempt returns true on a hard failure too, to end the pumping at once; failed then tells it
// from success.
bool TlsTestPeer::Handshake(int timeoutMs) {
  bool failed = false;
  const bool done = testing_support::PumpUntil(
      [&] {
        const int result = SSL_do_handshake(m_session);
        if (result == 1) return true;
        const int error = SSL_get_error(m_session, result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return false;
        m_problem = ErrorText();
        failed = true;
        return true;
      },
      timeoutMs);
  if (!done) m_problem = "timed out";
  return done && !failed;
}

std::string TlsTestPeer::Cipher() const { return SSL_get_cipher_name(m_session); }

// sent outlives each attempt, so a retry passes the same pointer and length, as OpenSSL requires
// after a write that could not finish. A hard error also ends the pumping, and the final
// comparison turns it into false.
bool TlsTestPeer::SendAll(const std::string& bytes, int timeoutMs) {
  std::size_t sent = 0;
  return testing_support::PumpUntil(
      [&] {
        while (sent < bytes.size()) {
          std::size_t written = 0;
          if (SSL_write_ex(m_session, bytes.data() + sent, bytes.size() - sent, &written) != 1) {
            const int error = SSL_get_error(m_session, 0);
            ERR_clear_error();
            return error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ;
          }
          sent += written;
        }
        return true;
      },
      timeoutMs) && sent == bytes.size();
}

// True means the connection is open and nothing more waits; false means it has ended, now or
// earlier. Bytes read before the end stay in m_received.
bool TlsTestPeer::ReadSome() {
  if (m_end != End::Open) return false;
  char buffer[65536];
  while (true) {
    std::size_t got = 0;
    if (SSL_read_ex(m_session, buffer, sizeof buffer, &got) == 1) {
      m_received.append(buffer, got);
      continue;
    }
    const int error = SSL_get_error(m_session, 0);
    // Kept at once, before later calls can change errno.
    const int saved = errno;
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return true;
    if (error == SSL_ERROR_ZERO_RETURN) {
      m_end = End::CloseNotify;
    } else if (error == SSL_ERROR_SYSCALL && saved == ECONNRESET) {
      m_end = End::Reset;
    } else if (ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
      // The stream ended without a close_notify, so the data may have been cut short.
      m_end = End::Truncated;
    } else {
      // The error is still queued here, since the test above only peeked at it.
      m_problem = ErrorText();
      m_end = saved == ECONNRESET ? End::Reset : End::Failed;
    }
    ERR_clear_error();
    return false;
  }
}

// bytes is the total since the start, not the number of new ones. The text may be shorter when the
// connection ends or time runs out.
const std::string& TlsTestPeer::WaitToReceive(std::size_t bytes, int timeoutMs) {
  testing_support::PumpUntil([&] { return !ReadSome() || m_received.size() >= bytes; }, timeoutMs);
  return m_received;
}

// Gives End::Open when the time passes without an end.
TlsTestPeer::End TlsTestPeer::WaitForEnd(int timeoutMs) {
  testing_support::PumpUntil([&] { return !ReadSome(); }, timeoutMs);
  return m_end;
}

// Sends close_notify and closes without waiting for the other side's.
void TlsTestPeer::CloseInOrder() {
  SSL_shutdown(m_session);
  m_peer.Close();
}

// The other side sees the TCP stream end with no close_notify before it.
void TlsTestPeer::CloseWithoutNotify() { m_peer.Close(); }
