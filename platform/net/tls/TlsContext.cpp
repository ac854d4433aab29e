#include "platform/net/tls/TlsContext.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/net/tls/CertificateText.h"

namespace net::tls {
namespace {

// SSLKEYLOGFILE, as curl and the browsers honour it: each session's secrets are appended, so that
// a capture taken on the wire can be decrypted in Wireshark. The file is the user's to name; it
// is opened for each line, so that it may be moved or removed while the program runs.
void AppendKeyLogLine(const SSL* /*session*/, const char* line) {
  const char* path = std::getenv("SSLKEYLOGFILE");
  if (!path || !*path) return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return;
  std::string text(line);
  text += '\n';
  // One write of one short line: appends of several programs to one file do not mix.
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

bool Refused(std::string& problem, const std::string& reason) {
  problem = reason;
  ERR_clear_error();
  return false;
}

bool LoadOwnCertificate(SSL_CTX* context, const TlsSettings& settings, std::string& problem) {
  if (settings.certificateFile.empty()) return true;
  if (std::string pair = CheckTlsKeyPair(settings.certificateFile, settings.keyFile); !pair.empty())
    return Refused(problem, pair);
  if (SSL_CTX_use_certificate_chain_file(context, settings.certificateFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, settings.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context) != 1) {
    return Refused(problem, settings.certificateFile + ": " + TakeErrorReason("refused"));
  }
  return true;
}

// A client goes on through a certificate it cannot verify, noting why: the program shows the
// reason and lets the user decide, and sends or lists nothing until then.
int NoteAndContinue(int /*verified*/, X509_STORE_CTX* /*store*/) { return 1; }

}  // namespace

std::shared_ptr<TlsContext> TlsContext::Make(const TlsSettings& settings, bool server, std::string& problem) {
  if (std::string files = CheckTlsFiles(settings, server); !files.empty()) {
    problem = files;
    return nullptr;
  }
  SSL_CTX* context = SSL_CTX_new(server ? TLS_server_method() : TLS_client_method());
  if (!context) {
    problem = TakeErrorReason("cannot make a TLS context");
    return nullptr;
  }
  std::shared_ptr<TlsContext> made(new TlsContext(context, server, settings));
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  // Partial writes keep the send path's rule: what a send call took is gone, the rest waits in
  // the queue, whose bytes may move before the next call.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_keylog_callback(context, AppendKeyLogLine);
  if (!LoadOwnCertificate(context, settings, problem)) return nullptr;
  if (server) {
    if (settings.askClientCertificate && !settings.caFile.empty()) {
      if (SSL_CTX_load_verify_locations(context, settings.caFile.c_str(), nullptr) != 1) {
        Refused(problem, settings.caFile + ": " + TakeErrorReason("refused"));
        return nullptr;
      }
      SSL_CTX_set_client_CA_list(context, SSL_load_client_CA_file(settings.caFile.c_str()));
      SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
    return made;
  }
  const bool loaded = settings.caFile.empty()
                          ? SSL_CTX_set_default_verify_paths(context) == 1
                          : SSL_CTX_load_verify_locations(context, settings.caFile.c_str(), nullptr) == 1;
  if (!loaded && !settings.caFile.empty()) {
    Refused(problem, settings.caFile + ": " + TakeErrorReason("refused"));
    return nullptr;
  }
  ERR_clear_error();
  SSL_CTX_set_verify(context, settings.verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE,
                     settings.verify ? NoteAndContinue : nullptr);
  return made;
}

TlsContext::~TlsContext() { SSL_CTX_free(m_context); }

}  // namespace net::tls
