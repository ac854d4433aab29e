/*
 * Makes a throwaway certificate authority and the certificates it signs with OpenSSL, and keeps
 * them as PEM files. The constructor writes the authority's certificate and key, and Issue() reads
 * them back for each certificate it signs with them. The destructor deletes the folder, so
 * returned paths are good only while the object lives.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making a test certificate: ") + what);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Check(extension != nullptr, "extension");
  // The certificate gets a copy, appended at the end (-1), so the extension made here still has to
  // be freed.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

void Write(const std::string& path, X509* certificate, EVP_PKEY* key, const std::string& keyPath) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  Check(out && PEM_write_X509(out, certificate) == 1, "certificate file");
  std::fclose(out);
  out = std::fopen(keyPath.c_str(), "w");
  // Written without a cipher or passphrase, so that reading it back needs no prompt.
  Check(out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key file");
  std::fclose(out);
}

// Signs a new certificate for a new key; issuer null means the certificate signs itself.
void Make(const std::string& commonName, const std::string& altNames, bool authority, X509* issuer,
          EVP_PKEY* issuerKey, const CertificateFiles& files, int serial) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  Check(key && certificate, "key");
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  // The field counts from 0: 2 stands for X.509 version 3, the one that allows extensions.
  X509_set_version(certificate, 2);
  // Starting a minute in the past makes the certificate valid at once, even if the clocks compared
  // differ slightly.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // Needs the subject set above: a certificate that signs itself takes its own subject as issuer.
  X509_set_issuer_name(certificate, X509_get_subject_name(issuer ? issuer : certificate));
  // Has to come before the extensions, because "hash" below computes the key identifier from this
  // public key.
  X509_set_pubkey(certificate, key);
  X509* signer = issuer ? issuer : certificate;
  AddExtension(certificate, signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
  if (!altNames.empty()) AddExtension(certificate, signer, NID_subject_alt_name, altNames);
  // Comes after every other change, since the signature covers the names, the key and the
  // extensions. X509_sign returns the signature's size, or 0 on failure.
  Check(X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256()) != 0, "signature");
  Write(files.certificate, certificate, key, files.key);
  X509_free(certificate);
  EVP_PKEY_free(key);
}

// The caller owns the object returned and frees it with the function for its type, as Issue()
// does.
template <typename T, typename Read>
T* ReadPem(const std::string& path, Read read) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  Check(in != nullptr, "reading back");
  T* value = read(in, nullptr, nullptr, nullptr);
  std::fclose(in);
  return value;
}

}  // namespace

TestCertificates::TestCertificates()
    : m_folder((std::filesystem::temp_directory_path() / "kd-tls-XXXXXX").string()) {
  Check(mkdtemp(m_folder.data()) != nullptr, "folder");
  m_ca = {m_folder + "/ca.pem", m_folder + "/ca-key.pem"};
  Make("Test CA", "", true, nullptr, nullptr, m_ca, 1);
}

TestCertificates::~TestCertificates() {
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

// The counter names the files and gives the serial. The CA has serial 1, so the first certificate
// is issued-1.pem with serial 2, and no two from this CA share one.
CertificateFiles TestCertificates::Issue(const std::string& commonName, const std::string& altNames, bool selfSigned) {
  const int number = ++m_issued;
  const CertificateFiles files{m_folder + "/issued-" + std::to_string(number) + ".pem",
                               m_folder + "/issued-" + std::to_string(number) + "-key.pem"};
  if (selfSigned) {
    // With no issuer and no issuer key, Make() falls back on the new certificate and its own key.
    // It is still marked as no authority.
    Make(commonName, altNames, false, nullptr, nullptr, files, number + 1);
    return files;
  }
  X509* ca = ReadPem<X509>(m_ca.certificate, PEM_read_X509);
  EVP_PKEY* caKey = ReadPem<EVP_PKEY>(m_ca.key, PEM_read_PrivateKey);
  Make(commonName, altNames, false, ca, caKey, files, number + 1);
  X509_free(ca);
  EVP_PKEY_free(caKey);
  return files;
}
