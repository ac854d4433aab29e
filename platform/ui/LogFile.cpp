#include "platform/ui/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/CString.h"
#include "platform/LayerNotice.h"
#include "platform/Wnd.h"

namespace ui {
namespace {

// Bytes gathered before they are written: large enough that a flood costs a write per megabyte
// or so, not per line.
constexpr std::size_t kWriteBytes = std::size_t{1} << 20;
// Nothing waits longer than this to be written: a crash loses at most that much.
constexpr int kFlushIntervalMs = 1000;
// Buffers handed over and not yet written, at most: a disk slower than the lines arrive holds up
// the window rather than memory growing without end.
constexpr std::size_t kMaxQueued = 16;

LogFile* g_current = nullptr;

// One whole line's UTF-8 onto out. Nearly all received text is ASCII, and a flood's worth of it
// is then a plain narrowing copy.
void AppendUtf8(std::string& out, std::u16string_view line) {
  char16_t all = 0;
  for (const char16_t c : line) all |= c;
  if (all < 0x80) {
    const std::size_t start = out.size();
    out.resize(start + line.size());
    std::transform(line.begin(), line.end(), out.begin() + static_cast<std::ptrdiff_t>(start),
                   [](char16_t c) { return static_cast<char>(c); });
    return;
  }
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  const QByteArray bytes = toUtf8(QStringView(line.data(), static_cast<qsizetype>(line.size())));
  out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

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
  m_writer = std::thread([this] { WriteHandedOver(); });
}

LogFile::~LogFile() {
  Flush();
  {
    const std::lock_guard lock(m_mutex);
    m_ending = true;
  }
  m_handed.notify_one();
  m_writer.join();
  ::close(m_fd);
  if (g_current == this) g_current = m_previous;
}

LogFile* LogFile::Current() { return g_current; }

void LogFile::Append(std::u16string_view line, HWND window) {
  if (m_stopped) return;
  m_window = window;
  AppendUtf8(m_pending, line);
  m_pending.push_back('\n');
  if (m_pending.size() >= kWriteBytes) {
    Flush();
  } else if (!m_flushTimer.isActive()) {
    m_flushTimer.start();
  }
}

void LogFile::Flush() {
  m_flushTimer.stop();
  if (m_stopped || m_pending.empty()) return;
  {
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [this] { return m_queue.size() < kMaxQueued; });
    m_queue.push_back(std::move(m_pending));
  }
  m_handed.notify_one();
  m_pending = std::string();
  m_pending.reserve(kWriteBytes + kWriteBytes / 8);
}

void LogFile::WriteHandedOver() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_handed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
    if (m_queue.empty()) return;  // the end, with everything written
    std::string bytes = std::move(m_queue.front());
    m_queue.pop_front();
    const bool failed = m_failed;
    lock.unlock();
    m_written.notify_one();
    const int error = failed ? 0 : WriteAll(m_fd, bytes.data(), bytes.size());
    lock.lock();
    if (error && !m_failed) {
      m_failed = true;
      // Told on the loop's thread; a file gone by then tells nobody.
      QMetaObject::invokeMethod(&m_flushTimer, [this, error] { Failed(error); }, Qt::QueuedConnection);
    }
  }
}

void LogFile::Failed(int error) {
  m_stopped = true;
  m_pending = std::string();
  const std::string text = "Log file " + m_path + ": " + std::strerror(error) + "; logging stopped.";
  const CString notice(FromUtf8(text));
  SendMessageW(m_window, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
}

}  // namespace ui
