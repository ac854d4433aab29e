#include "platform/ui/capture/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text/CString.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/WindowCalls.h"
#include "platform/lines/NarrowUnits.h"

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
// Written buffers kept for the next lines: memory the process has touched already, where a
// fresh buffer would cost the window's thread a page fault and a zeroed page every 4 KiB.
constexpr std::size_t kMaxSpare = 2;

LogFile* g_current = nullptr;

// Room for more bytes at the end of out: a buffer of kWriteBytes and some, or larger for a longer line.
char* Room(LogFile::Buffer& out, std::size_t more) {
  if (out.capacity - out.size < more) {
    const std::size_t capacity = std::max(out.size + more, kWriteBytes + kWriteBytes / 8);
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (out.size) std::memcpy(bytes.get(), out.bytes.get(), out.size);
    out.bytes = std::move(bytes);
    out.capacity = capacity;
  }
  return out.bytes.get() + out.size;
}

// One line's UTF-8 and its line feed onto out. Nearly all received text is ASCII, and a flood's
// worth of it is then narrowed straight into place in one pass.
void AppendLine(LogFile::Buffer& out, std::u16string_view line) {
  constexpr char16_t kOverAscii = 0xFF80;
  char* at = Room(out, line.size() + 1);
  if (NarrowUnits(line.data(), line.size(), reinterpret_cast<unsigned char*>(at), kOverAscii)) {
    out.size += line.size();
  } else {
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    const QByteArray bytes = toUtf8(QStringView(line.data(), static_cast<qsizetype>(line.size())));
    const auto size = static_cast<std::size_t>(bytes.size());
    std::memcpy(Room(out, size + 1), bytes.constData(), size);
    out.size += size;
  }
  out.bytes[out.size++] = '\n';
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
  m_spare.reserve(kMaxSpare);  // the writer only moves buffers in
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
  AppendLine(m_pending, line);
  if (m_pending.size >= kWriteBytes) {
    Flush();
  } else if (!m_flushTimer.isActive()) {
    m_flushTimer.start();
  }
}

void LogFile::Flush() {
  m_flushTimer.stop();
  if (m_stopped || m_pending.size == 0) return;
  {
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [this] { return m_queue.size() < kMaxQueued; });
    m_queue.push_back(std::move(m_pending));
    m_pending = Buffer();
    if (!m_spare.empty()) {
      m_pending = std::move(m_spare.back());
      m_spare.pop_back();
    }
  }
  m_handed.notify_one();
}

void LogFile::WriteHandedOver() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_handed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
    if (m_queue.empty()) return;  // the end, with everything written
    Buffer bytes = std::move(m_queue.front());
    m_queue.pop_front();
    const bool failed = m_failed;
    lock.unlock();
    m_written.notify_one();
    const int error = failed ? 0 : WriteAll(m_fd, bytes.bytes.get(), bytes.size);
    bytes.size = 0;
    lock.lock();
    if (m_spare.size() < kMaxSpare) m_spare.push_back(std::move(bytes));
    if (error && !m_failed) {
      m_failed = true;
      // Told on the loop's thread; a file gone by then tells nobody.
      QMetaObject::invokeMethod(&m_flushTimer, [this, error] { Failed(error); }, Qt::QueuedConnection);
    }
  }
}

void LogFile::Failed(int error) {
  m_stopped = true;
  m_pending = Buffer();
  const std::string text = "Log file " + m_path + ": " + std::strerror(error) + "; logging stopped.";
  const CString notice(FromUtf8(text));
  SendMessageW(m_window, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
}

}  // namespace ui
