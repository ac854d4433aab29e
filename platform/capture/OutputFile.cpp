#include "platform/capture/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace capture {
namespace {

// Why open failed, in the words the terminal shows. A FIFO opened for writing without waiting
// fails with ENXIO while no process has it open for reading; strerror would say "No such device
// or address", which points nowhere near the pipe.
std::string OpenFailure(const std::string& path, int error) {
  struct stat status {};
  if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
    return "no process is reading this pipe";
  }
  return std::strerror(error);
}

}  // namespace

OutputFile OutputFile::Open(const std::string& path, Writes writes, std::string& reason) {
  // O_NONBLOCK only for the open itself, which would otherwise wait on a FIFO for a reader; the
  // writes that follow come from a thread of their own and may wait.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (writes == Writes::Append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    reason = OpenFailure(path, errno);
    return {};
  }
  struct stat status {};
  const int statusFlags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &status) != 0 || statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return {};
  }
  return OutputFile(fd, {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
                    S_ISREG(status.st_mode));
}

OutputFile::OutputFile(int fd, FileIdentity identity, bool regular) : m_fd(fd), m_identity(identity), m_regular(regular) {}

OutputFile::~OutputFile() {
  if (m_fd >= 0) ::close(m_fd);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_identity(other.m_identity), m_regular(other.m_regular) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
    m_identity = other.m_identity;
    m_regular = other.m_regular;
  }
  return *this;
}

int OutputFile::Truncate() {
  if (!m_regular || m_fd < 0) return 0;
  return ::ftruncate(m_fd, 0) == 0 ? 0 : errno;
}

int OutputFile::Release() { return std::exchange(m_fd, -1); }

}  // namespace capture
