// The checks of the files TLS settings name, and a certificate's summary.
#include "platform/net/TlsSettings.h"

#include <openssl/x509.h>

#include "platform/net/tls/CertificateText.h"
#include "platform/net/tls/PemFile.h"

// ReadCertificates and ReadPrivateKey fill the problem text only when they fail, so the checks
// drop what was parsed and return that text: still empty, the file will do.
std::string CheckTlsCertificateFile(const std::string& path) {
  std::string problem;
  net::tls::ReadCertificates(path, problem);
  return problem;
}

std::string CheckTlsKeyFile(const std::string& path) {
  std::string problem;
  net::tls::ReadPrivateKey(path, problem);
  return problem;
}

std::string CheckTlsKeyPair(const std::string& certificateFile, const std::string& keyFile) {
  std::string problem;
  const auto certificates = net::tls::ReadCertificates(certificateFile, problem);
  if (certificates.empty()) return problem;
  const net::tls::PrivateKey key = net::tls::ReadPrivateKey(keyFile, problem);
  if (!key) return problem;
  // Only the first certificate is held against the key; any that follow it in the file are not
  // compared.
  if (X509_check_private_key(certificates.front().get(), key.get()) != 1) {
    // A mismatch leaves an error in the thread's OpenSSL queue; it is emptied so that a later
    // TakeErrorReason does not report it for another failure.
    net::tls::TakeErrorReason({});
    return "the key in " + keyFile + " does not match the certificate in " + certificateFile;
  }
  return {};
}

std::string CheckTlsFiles(const TlsSettings& settings, bool server) {
  const bool certificate = !settings.certificateFile.empty();
  const bool key = !settings.keyFile.empty();
  if (certificate != key) return certificate ? "a certificate needs its key file" : "a key needs its certificate file";
  if (certificate) {
    if (std::string problem = CheckTlsKeyPair(settings.certificateFile, settings.keyFile); !problem.empty())
      return problem;
  }
  // Checked even for a server that asks no client for a certificate; the next line is reached only
  // when no CA file is named.
  if (!settings.caFile.empty()) return CheckTlsCertificateFile(settings.caFile);
  if (server && settings.askClientCertificate) return "asking clients for a certificate needs a CA file to check it against";
  return {};
}

std::string CertificateSummary(const std::string& certificateFile) {
  std::string problem;
  const auto certificates = net::tls::ReadCertificates(certificateFile, problem);
  // The reason is dropped: an unreadable file gives an empty summary too.
  if (certificates.empty()) return {};
  X509* first = certificates.front().get();
  return net::tls::NameText(X509_get_subject_name(first)) + ", SHA-256 " + net::tls::Fingerprint(first);
}
