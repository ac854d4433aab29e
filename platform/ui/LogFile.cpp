#include "platform/ui/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QStringEncoder>
#include <cerrno>
#include <cstring>

#include "platform/CString.h"
#include "platform/LayerNotice.h"
#include "platform/Wnd.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// Characters gathered before they are written: large enough that a flood costs a write per
// megabyte or so, not per line.
constexpr std::size_t kWriteCharacters = std::size_t{1} << 20;
// Nothing waits longer than this to be written: a crash loses at most that much.
constexpr int kFlushIntervalMs = 1000;

LogFile* g_current = nullptr;

// 0, or the errno of the write that failed.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(fd, path));
}

LogFile::LogFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)), m_previous(g_current) {
  g_current = this;
  m_flushTimer.setSingleShot(true);
  m_flushTimer.setInterval(kFlushIntervalMs);
  QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { Flush(); });
}

LogFile::~LogFile() {
  Flush();
  ::close(m_fd);
  if (g_current == this) g_current = m_previous;
}

LogFile* LogFile::Current() { return g_current; }

void LogFile::Append(std::u16string_view line, HWND window) {
  if (m_stopped) return;
  m_window = window;
  m_pending.append(line);
  m_pending.push_back(u'\n');
  if (m_pending.size() >= kWriteCharacters) {
    Flush();
  } else if (!m_flushTimer.isActive()) {
    m_flushTimer.start();
  }
}

void LogFile::Flush() {
  m_flushTimer.stop();
  if (m_stopped || m_pending.empty()) return;
  // Every piece ends with a line feed, so no surrogate pair is ever split between two.
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  const QByteArray bytes = toUtf8(QStringView(m_pending.data(), static_cast<qsizetype>(m_pending.size())));
  m_pending.clear();
  if (const int error = WriteAll(m_fd, bytes.constData(), static_cast<std::size_t>(bytes.size()))) Failed(error);
}

void LogFile::Failed(int error) {
  m_stopped = true;
  m_pending = std::u16string();
  const std::string text = "Log file " + m_path + ": " + std::strerror(error) + "; logging stopped.";
  // From the loop, not from inside the list call that is adding a line right now.
  QTimer::singleShot(0, [window = m_window, notice = CString(FromUtf8(text))] {
    SendMessageW(window, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
  });
}

}  // namespace ui
