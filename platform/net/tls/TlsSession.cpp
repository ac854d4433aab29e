/*
 * Runs one OpenSSL session over a non-blocking descriptor. A custom BIO makes the socket calls and
 * notes hard errors and the end of the stream in Transport. When an OpenSSL call fails,
 * SSL_get_error and those notes together give the reason, which the methods turn into steps,
 * stream states or Winsock codes. Once m_ended holds an end or failure, Peek and Read answer from
 * it without asking OpenSSL again. OpenSSL's error queue belongs to the thread, not the session,
 * so it is cleared before each call that SSL_get_error will judge.
 */
#include "platform/net/tls/TlsSession.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "platform/net/WinsockErrors.h"
#include "platform/net/tls/CertificateText.h"

namespace net::tls {

// What the socket did on the BIO's last call: a reset and an end of stream are told apart from
// OpenSSL's own failures by this.
struct TlsSession::Transport {
  int fd;
  // Set by hard failures only, and not cleared by a later success.
  DWORD lastError = 0;
  bool endOfStream = false;
};

namespace {

bool Retry(DWORD error) { return error == WSAEWOULDBLOCK || error == WSAEINTR; }

// Returns the count the socket took, which may be less than size. A -1 with the retry flag reaches
// the caller as SSL_ERROR_WANT_WRITE; without it, as a hard failure explained by lastError.
int WriteRecords(BIO* bio, const char* bytes, int size) {
  auto* transport = static_cast<TlsSession::Transport*>(BIO_get_data(bio));
  // A retry flag left from an earlier call would make a hard failure look like a wait.
  BIO_clear_retry_flags(bio);
  const sys::Result<std::size_t> sent = sys::SendRecord(transport->fd, bytes, static_cast<std::size_t>(size));
  if (sent.ok()) return static_cast<int>(sent.value);
  if (Retry(sent.error)) {
    BIO_set_retry_write(bio);
  } else {
    transport->lastError = sent.error;
  }
  return -1;
}

int ReadRecords(BIO* bio, char* bytes, int size) {
  auto* transport = static_cast<TlsSession::Transport*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  const sys::Result<std::size_t> received =
      sys::ReceiveRecord(transport->fd, bytes, static_cast<std::size_t>(size));
  if (received.ok()) {
    // Zero bytes is the peer's FIN, not an error. It is noted here because Ending needs it to tell
    // a cut stream from other failures.
    if (received.value == 0) transport->endOfStream = true;
    return static_cast<int>(received.value);
  }
  if (Retry(received.error)) {
    BIO_set_retry_read(bio);
  } else {
    transport->lastError = received.error;
  }
  return -1;
}

long ControlRecords(BIO* /*bio*/, int command, long /*number*/, void* /*pointer*/) {
  // Nothing is buffered here: a flush is done as soon as it is asked.
  return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int CreateRecords(BIO* bio) {
  // OpenSSL refuses reads and writes on a BIO not marked as initialised. The data pointer follows
  // in the session's constructor, before any record moves.
  BIO_set_init(bio, 1);
  return 1;
}

const BIO_METHOD* RecordMethod() {
  // Built on first use and shared by every session until the process ends; a function's static is
  // initialised once even when threads race.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "kestrane-dorvel socket");
    BIO_meth_set_write(made, WriteRecords);
    BIO_meth_set_read(made, ReadRecords);
    BIO_meth_set_ctrl(made, ControlRecords);
    BIO_meth_set_create(made, CreateRecords);
    return made;
  }();
  return method;
}

int ContinueAfterVerify(int verified, X509_STORE_CTX* store) {
  if (!verified) {
    // The callback gets no argument of its own, so the session is found through the store's SSL
    // and that SSL's app data, set in the constructor.
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (TlsSession* session = ssl ? TlsSession::Of(ssl) : nullptr)
      session->NoteVerifyError(X509_STORE_CTX_get_error(store));
  }
  // The handshake goes on: the program shows the reason and the user decides, and nothing is
  // sent or listed until then.
  return 1;
}

std::string VersionText(const char* version) {
  std::string text = version ? version : "";
  // "TLSv1.3" loses its first four characters and becomes "TLS 1.3"; other texts pass unchanged.
  if (text.starts_with("TLSv")) text = "TLS " + text.substr(4);
  return text;
}

}  // namespace

TlsSession::TlsSession(std::shared_ptr<TlsContext> context, int fd, const std::string& peerHost)
    : m_context(std::move(context)), m_transport(std::make_unique<Transport>(Transport{fd})) {
  m_session = SSL_new(m_context->Handle());
  BIO* bio = m_session ? BIO_new(RecordMethod()) : nullptr;
  if (!bio) {
    // SSL_free accepts null, so this serves both failures: no session, or a session without a BIO.
    // Valid() is false afterwards.
    SSL_free(m_session);
    m_session = nullptr;
    return;
  }
  BIO_set_data(bio, m_transport.get());
  // The session takes over the BIO, and the same one for both directions counts as a single
  // reference, so SSL_free releases it. The Transport stays ours.
  SSL_set_bio(m_session, bio, bio);
  SSL_set_app_data(m_session, this);
  if (m_context->Server()) {
    SSL_set_accept_state(m_session);
    return;
  }
  SSL_set_connect_state(m_session);
  const TlsSettings& settings = m_context->Settings();
  const std::string name = settings.serverName.empty() ? peerHost : settings.serverName;
  const bool address = sys::ParseDotted(name).has_value();
  // SNI carries names only; an address is checked against the certificate's IP entries.
  if (!address && !name.empty()) SSL_set_tlsext_host_name(m_session, name.c_str());
  // Without verification neither the callback nor the name check is installed, so no verify error
  // is noted.
  if (!settings.verify) return;
  SSL_set_verify(m_session, SSL_VERIFY_PEER, ContinueAfterVerify);
  X509_VERIFY_PARAM* check = SSL_get0_param(m_session);
  if (address) {
    X509_VERIFY_PARAM_set1_ip_asc(check, name.c_str());
  } else if (!name.empty()) {
    // Length 0 makes OpenSSL measure the name itself. A mismatch arrives at ContinueAfterVerify
    // like any other certificate error.
    X509_VERIFY_PARAM_set1_host(check, name.c_str(), 0);
  }
}

// Runs before the members are destroyed, so the Transport the BIO points to outlives the BIO.
TlsSession::~TlsSession() { SSL_free(m_session); }

TlsSession* TlsSession::Of(SSL* session) { return static_cast<TlsSession*>(SSL_get_app_data(session)); }

void TlsSession::NoteVerifyError(int error) {
  if (m_verifyError == 0) m_verifyError = error;
}

// Call again after WantRead or WantWrite, once the socket is ready; OpenSSL resumes where it
// stopped.
TlsSession::Step TlsSession::Handshake() {
  if (m_established) return Step::Done;
  if (!m_session) {
    m_problem = "no TLS session";
    return Step::Failed;
  }
  ERR_clear_error();
  const int result = SSL_do_handshake(m_session);
  if (result == 1) {
    m_established = true;
    return Step::Done;
  }
  switch (SSL_get_error(m_session, result)) {
    case SSL_ERROR_WANT_READ: return Step::WantRead;
    case SSL_ERROR_WANT_WRITE: return Step::WantWrite;
    case SSL_ERROR_SSL: {
      m_problem = TakeErrorReason("refused");
      // ContinueAfterVerify lets the handshake pass a bad certificate, so the verify result is
      // added to the reason rather than replacing it.
      const long verified = SSL_get_verify_result(m_session);
      if (verified != X509_V_OK) m_problem += std::string(" (") + X509_verify_cert_error_string(verified) + ")";
      break;
    }
    default:
      m_problem = m_transport->lastError == WSAECONNRESET ? "connection reset"
                  : m_transport->endOfStream          ? "the peer closed the connection"
                                                      : TakeErrorReason("the connection failed");
      break;
  }
  ERR_clear_error();
  // Makes later reads and writes fail without touching the session, with WSAECONNABORTED even
  // where the cause was a reset.
  m_ended = Next::Failed;
  return Step::Failed;
}

// Takes the result of the session's latest call, before any other OpenSSL call disturbs the queue.
// A mere wait returns Nothing and leaves m_ended alone; anything else is final.
TlsSession::Next TlsSession::Ending(int result) {
  const int error = SSL_get_error(m_session, result);
  switch (error) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
      return Next::Nothing;
    case SSL_ERROR_ZERO_RETURN:
      m_ended = Next::CloseNotify;
      break;
    case SSL_ERROR_SSL:
      m_ended = ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING ? Next::Truncated
                : m_transport->lastError == WSAECONNRESET                            ? Next::Reset
                                                                                      : Next::Failed;
      break;
    default:
      m_ended = m_transport->lastError == WSAECONNRESET ? Next::Reset
                : m_transport->endOfStream          ? Next::Truncated
                                                    : Next::Failed;
      break;
  }
  ERR_clear_error();
  return m_ended;
}

TlsSession::Next TlsSession::Peek() {
  if (m_ended != Next::Nothing) return m_ended;
  if (Pending()) return Next::Data;
  ERR_clear_error();
  char byte;
  // Readable bytes on the socket may be a record without application data, so only decrypting
  // tells. The peeked byte stays for Read.
  const int result = SSL_peek(m_session, &byte, 1);
  return result > 0 ? Next::Data : Ending(result);
}

bool TlsSession::Pending() const { return m_session && SSL_pending(m_session) > 0; }

sys::Result<std::size_t> TlsSession::Failure(int result) {
  switch (Ending(result)) {
    case Next::Nothing: return {0, WSAEWOULDBLOCK};
    case Next::CloseNotify:
    // A cut stream reads as a plain end, as TCP would show it; Truncated() tells the two apart.
    case Next::Truncated: return {0, 0};
    case Next::Reset: return {0, WSAECONNRESET};
    default: return {0, WSAECONNABORTED};
  }
}

sys::Result<std::size_t> TlsSession::Read(void* buffer, std::size_t length) {
  switch (m_ended) {
    case Next::Nothing: break;
    case Next::CloseNotify:
    case Next::Truncated: return {0, 0};
    case Next::Reset: return {0, WSAECONNRESET};
    default: return {0, WSAECONNABORTED};
  }
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Record after record, while they are there: a read of the plain socket would take all of them.
  while (done < length) {
    std::size_t got = 0;
    ERR_clear_error();
    // One call gives bytes from one record at most. With length 100 and two waiting records of 60,
    // the passes take 60 and 40, and 20 stay pending.
    const int result = SSL_read_ex(m_session, bytes + done, length - done, &got);
    if (result == 1) {
      done += got;
      continue;
    }
    // What was read is given now; an end met behind it stays for the next peek.
    if (done > 0) {
      Ending(result);
      break;
    }
    return Failure(result);
  }
  return {done, 0};
}

sys::Result<std::size_t> TlsSession::Write(const void* buffer, std::size_t length) {
  if (length == 0) return {0, 0};
  // An ended incoming stream does not stop writing: the peer may have closed only its own
  // direction.
  if (m_ended == Next::Reset) return {0, WSAECONNRESET};
  if (m_ended == Next::Failed) return {0, WSAECONNABORTED};
  std::size_t written = 0;
  ERR_clear_error();
  if (SSL_write_ex(m_session, buffer, length, &written) == 1) return {written, 0};
  // The failure is not kept in m_ended, so Read can still take what the peer sent. After a
  // would-block, OpenSSL expects the same bytes to be offered again.
  const int error = SSL_get_error(m_session, 0);
  ERR_clear_error();
  if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) return {0, WSAEWOULDBLOCK};
  if (m_transport->lastError != 0) return {0, m_transport->lastError};
  return {0, WSAECONNABORTED};
}

void TlsSession::SendCloseNotify() {
  // OpenSSL forbids SSL_shutdown after a fatal error. m_established also covers a null session,
  // which never gets that far.
  if (!m_established || m_ended == Next::Failed || m_ended == Next::Reset) return;
  ERR_clear_error();
  SSL_shutdown(m_session);
  ERR_clear_error();
}

TlsPeerInfo TlsSession::PeerInfo() const {
  TlsPeerInfo info;
  if (!m_session) return info;
  info.version = VersionText(SSL_get_version(m_session));
  if (const char* cipher = SSL_get_cipher_name(m_session)) info.cipher = cipher;
  if (X509* certificate = SSL_get1_peer_certificate(m_session)) {
    info.hasCertificate = true;
    info.subject = NameText(X509_get_subject_name(certificate));
    info.issuer = NameText(X509_get_issuer_name(certificate));
    info.fingerprint = Fingerprint(certificate);
    X509_free(certificate);
  }
  if (m_verifyError != 0) {
    info.verifyProblem = X509_verify_cert_error_string(m_verifyError);
  } else if (!m_context->Server() && m_context->Settings().verify && !info.hasCertificate) {
    info.verifyProblem = "no certificate";
  }
  return info;
}

}  // namespace net::tls
