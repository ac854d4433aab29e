/*
 * Open, Write and Commit run in that order, each only after the one before returned true. m_fd and
 * m_temporary record what the object still has to release, so the destructor closes and unlinks
 * whatever a failed step left behind.
 */
#include "platform/ui/lists/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/net/ErrorIds.h"

namespace ui {
namespace {

std::atomic<unsigned> g_serial{0};

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : m_path(std::move(path)) {}

ReplacingFile::~ReplacingFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
}

std::u16string ReplacingFile::Reason() const { return net::ErrnoText(m_error); }

bool ReplacingFile::Fail() {
  // Runs straight after the failing call, before another call can change errno.
  m_error = errno;
  return false;
}

bool ReplacingFile::Open() {
  for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
    const std::string name =
        m_path + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(g_serial.fetch_add(1));
    // 0666 as any new file, narrowed by the umask.
    m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd >= 0) m_temporary = name;
    else if (errno != EEXIST) return Fail();
  }
  if (m_fd < 0) return Fail();
  // A file that is replaced keeps its permissions.
  struct stat existing{};
  if (::stat(m_path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(m_fd, existing.st_mode & 07777);
  return true;
}

bool ReplacingFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    // A write may take only part: of 10 bytes with 4 written, the next round sends the last 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ReplacingFile::Commit() {
  if (::fsync(m_fd) != 0) return Fail();
  const int fd = m_fd;
  // Given up before the close, so the destructor cannot close the same number again if close
  // reports an error.
  m_fd = -1;
  if (::close(fd) != 0) return Fail();
  if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) return Fail();
  m_temporary.clear();
  return true;
}

}  // namespace ui
