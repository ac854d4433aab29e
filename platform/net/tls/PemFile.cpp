#include "platform/net/tls/PemFile.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace net::tls {
namespace {

// Far above any certificate chain or key: a larger file is not what was meant.
constexpr off_t kMostBytes = 1 << 20;

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<BIO, BioFree> MemoryOf(const std::string& bytes) {
  return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace

bool ReadSmallFile(const std::string& path, std::string& bytes, std::string& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMostBytes) {
    ::close(fd);
    problem = "cannot read " + path + ": not a PEM file";
    return false;
  }
  bytes.assign(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const int error = errno;
  ::close(fd);
  if (done != bytes.size()) {
    problem = "cannot read " + path + ": " + std::strerror(error);
    return false;
  }
  return true;
}

std::vector<Certificate> ReadCertificates(const std::string& path, std::string& problem) {
  std::vector<Certificate> certificates;
  std::string bytes;
  if (!ReadSmallFile(path, bytes, problem)) return certificates;
  auto memory = MemoryOf(bytes);
  while (X509* certificate = memory ? PEM_read_bio_X509(memory.get(), nullptr, nullptr, nullptr) : nullptr) {
    certificates.emplace_back(certificate);
  }
  // Reading stops at the end of the file with an error of its own, which means nothing here.
  ERR_clear_error();
  if (certificates.empty()) problem = path + " holds no PEM certificate";
  return certificates;
}

PrivateKey ReadPrivateKey(const std::string& path, std::string& problem) {
  std::string bytes;
  if (!ReadSmallFile(path, bytes, problem)) return nullptr;
  auto memory = MemoryOf(bytes);
  // An empty passphrase callback: a key that needs one is refused rather than asked for on a
  // terminal the program may not have.
  PrivateKey key(memory ? PEM_read_bio_PrivateKey(memory.get(), nullptr, [](char*, int, int, void*) { return 0; },
                                                  nullptr)
                        : nullptr);
  ERR_clear_error();
  if (!key) problem = path + " holds no PEM private key (or one protected by a passphrase)";
  return key;
}

}  // namespace net::tls
