#pragma once
// A file opened for the program to write as it runs (the log, the capture): owns the descriptor
// until it is handed on, and knows which file it is by device and inode, so that two names of one
// file (a symlink, a hard link) are told from two files. Opening never waits: a FIFO with no
// reader is refused at once instead of holding up the start.
#include <cstdint>
#include <string>

namespace capture {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class OutputFile {
 public:
  enum class Writes { Append, FromStart };

  // Opens path for writing, creating it with mode 0600 (less the umask) when missing: these files
  // hold every byte both ways. An existing file keeps its mode and its bytes. Not open, with the
  // reason, when it cannot be opened.
  static OutputFile Open(const std::string& path, Writes writes, std::string& reason);

  OutputFile() = default;
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  bool IsOpen() const { return m_fd >= 0; }
  const FileIdentity& Identity() const { return m_identity; }
  // Empties a regular file; a pipe or a device has nothing to empty. 0, or the errno.
  int Truncate();
  // The descriptor, handed on: closing it is the taker's business from now on.
  int Release();

 private:
  OutputFile(int fd, FileIdentity identity, bool regular);

  int m_fd = -1;
  FileIdentity m_identity;
  bool m_regular = false;
};

}  // namespace capture
