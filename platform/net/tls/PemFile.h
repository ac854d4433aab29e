#pragma once
// The PEM files TLS is given: read whole into memory without waiting (a FIFO or a device named by
// mistake is refused, never waited on), then parsed from there.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace net::tls {

struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Certificate = std::unique_ptr<X509, X509Free>;
using PrivateKey = std::unique_ptr<EVP_PKEY, KeyFree>;

// The file's bytes, or false with the reason ("cannot read /x: No such file or directory").
bool ReadSmallFile(const std::string& path, std::string& bytes, std::string& problem);
// The certificates in the file, in order; none with the reason when it holds none.
std::vector<Certificate> ReadCertificates(const std::string& path, std::string& problem);
PrivateKey ReadPrivateKey(const std::string& path, std::string& problem);

}  // namespace net::tls
