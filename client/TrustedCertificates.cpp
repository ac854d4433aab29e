#include "client/TrustedCertificates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string StateFolder() {
  // The XDG rules ignore a relative folder in the variable.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/state";
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The server a line names, when it has the shape of an entry: two words, the second a fingerprint.
bool Entry(const std::string& line, std::string& server, std::string& fingerprint) {
  std::istringstream words(line);
  std::string rest;
  if (!(words >> server >> fingerprint) || (words >> rest)) return false;
  return server.find(':') != std::string::npos && fingerprint.size() == 95;
}

}  // namespace

CTrustedCertificates::CTrustedCertificates() : m_path(StateFolder() + "/dorvel/trusted-certificates") {}

bool CTrustedCertificates::IsTrusted(const std::string& server, const std::string& fingerprint) const {
  for (const std::string& line : Lines(m_path)) {
    std::string named;
    std::string kept;
    if (Entry(line, named, kept) && named == server) return kept == fingerprint;
  }
  return false;
}

bool CTrustedCertificates::Trust(const std::string& server, const std::string& fingerprint) const {
  std::string text;
  for (const std::string& line : Lines(m_path)) {
    std::string named;
    std::string kept;
    if (Entry(line, named, kept) && named == server) continue;
    text += line + "\n";
  }
  text += server + " " + fingerprint + "\n";

  const std::filesystem::path path(m_path);
  std::error_code error;
  if (!std::filesystem::exists(path.parent_path(), error)) {
    std::filesystem::create_directories(path.parent_path(), error);
    ::chmod(path.parent_path().c_str(), 0700);
  }
  // Written beside it, then renamed over it: a crash leaves the old file or the new one whole.
  const std::string partial = m_path + ".part";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(partial.c_str(), m_path.c_str()) != 0) {
    ::unlink(partial.c_str());
    return false;
  }
  return true;
}
