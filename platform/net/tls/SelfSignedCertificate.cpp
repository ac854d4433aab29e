// Kestrane's own certificate: made the first time TLS is asked for without one, then kept.
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/net/TlsSettings.h"
#include "platform/net/tls/CertificateText.h"
#include "platform/net/tls/PemFile.h"

namespace {

// 31,536,000 seconds, added to the current time to give the end of validity.
constexpr long kValidSeconds = 365L * 24 * 60 * 60;

bool AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Subject and issuer are the same certificate, as it signs itself. The "hash" value is worked
  // out from the subject's public key, so the key must be set before that extension is added.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) return false;
  // -1 appends at the end. The certificate takes a copy, so the extension is freed here whether or
  // not it was added.
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

net::tls::Certificate MakeCertificate(EVP_PKEY* key) {
  net::tls::Certificate certificate(X509_new());
  if (!certificate) return nullptr;
  X509* made = certificate.get();
  unsigned char serial[16];
  // A random serial: certificates made again after the folder was removed must not collide.
  std::FILE* random = std::fopen("/dev/urandom", "rbe");
  const bool haveSerial = random && std::fread(serial, 1, sizeof serial, random) == sizeof serial;
  if (random) std::fclose(random);
  if (!haveSerial) return nullptr;
  serial[0] &= 0x7F;  // positive
  // The bytes are read most significant first, so the bit cleared above is the number's top one: a
  // first byte of 0xFF has become 0x7F.
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  const bool ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(made)) != nullptr;
  BN_free(number);
  X509_NAME* name = X509_get_subject_name(made);
  // Version 2 is how X.509 v3 is encoded, and extensions need v3. The order matters: the name is
  // filled in before it is copied as the issuer, and signing comes last because the signature
  // covers all the rest.
  if (!ok || X509_set_version(made, 2) != 1 || !X509_gmtime_adj(X509_getm_notBefore(made), 0) ||
      !X509_gmtime_adj(X509_getm_notAfter(made), kValidSeconds) ||
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                 -1, 0) != 1 ||
      X509_set_issuer_name(made, name) != 1 || X509_set_pubkey(made, key) != 1 ||
      !AddExtension(made, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1") ||
      !AddExtension(made, NID_basic_constraints, "critical,CA:FALSE") ||
      !AddExtension(made, NID_key_usage, "critical,digitalSignature") ||
      !AddExtension(made, NID_ext_key_usage, "serverAuth") ||
      !AddExtension(made, NID_subject_key_identifier, "hash") || X509_sign(made, key, EVP_sha256()) == 0) {
    return nullptr;
  }
  return certificate;
}

// Written beside its final name, then renamed: a half-written file is never taken for a pair.
bool WritePem(const std::string& path, mode_t mode, const std::function<int(BIO*)>& write, std::string& problem) {
  const std::string partial = path + ".part";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    problem = "cannot write " + partial + ": " + std::strerror(errno);
    return false;
  }
  // From here the BIO owns the descriptor and closes it when freed; only when no BIO could be made
  // is it closed by hand.
  BIO* out = BIO_new_fd(fd, BIO_CLOSE);
  // The bytes are flushed and synced to disk before the rename, so the final name is not given to
  // contents still waiting to be written. The write callback must return 1 for success.
  const bool written = out && write(out) == 1 && BIO_flush(out) == 1 && ::fsync(fd) == 0;
  if (out) BIO_free(out); else ::close(fd);
  if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
    problem = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
    ::unlink(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SelfSignedCertificate(const std::string& folder, std::string& certificateFile, std::string& keyFile,
                           std::string& problem) {
  // Both names are set before anything can fail, so the caller has them even when false is
  // returned.
  certificateFile = folder + "/certificate.pem";
  keyFile = folder + "/key.pem";
  std::error_code error;
  // The pair is kept only when both files are there; with one missing, both are made again and the
  // one left is replaced. A pair that fails its check is reported, not overwritten.
  if (std::filesystem::exists(certificateFile, error) && std::filesystem::exists(keyFile, error)) {
    problem = CheckTlsKeyPair(certificateFile, keyFile);
    return problem.empty();
  }
  std::filesystem::create_directories(folder, error);
  // A folder that already existed is narrowed to 0700 as well.
  if (error || ::chmod(folder.c_str(), 0700) != 0) {
    problem = "cannot make " + folder + ": " + (error ? error.message() : std::string(std::strerror(errno)));
    return false;
  }
  net::tls::PrivateKey key(EVP_EC_gen("P-256"));
  // Without a key there is no certificate either, so the one test below covers both failures.
  net::tls::Certificate certificate = key ? MakeCertificate(key.get()) : nullptr;
  if (!certificate) {
    problem = "cannot make a certificate: " + net::tls::TakeErrorReason("no reason given");
    return false;
  }
  // The key first: a certificate alone is never left behind to pair with a key made later.
  return WritePem(keyFile, 0600,
                  [&](BIO* out) { return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); },
                  problem) &&
         WritePem(certificateFile, 0644, [&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); }, problem);
}
