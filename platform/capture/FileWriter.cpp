#include "platform/capture/FileWriter.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace capture {
namespace {

// Bytes gathered before they are written: large enough that a flood costs a write per megabyte
// or so, not per line or segment.
constexpr std::size_t kWriteBytes = std::size_t{1} << 20;
// Nothing waits longer than this to be written: a crash loses at most that much.
constexpr int kFlushIntervalMs = 1000;
// Buffers handed over and not yet written, at most: a disk slower than the bytes arrive holds up
// the window rather than memory growing without end.
constexpr std::size_t kMaxQueued = 16;
// Written buffers kept for the next bytes: memory the process has touched already, where a
// fresh buffer would cost the window's thread a page fault and a zeroed page every 4 KiB.
constexpr std::size_t kMaxSpare = 2;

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

FileWriter::FileWriter(int fd, std::function<void(int error)> failed) : m_fd(fd), m_failed(std::move(failed)) {
  m_flushTimer.setSingleShot(true);
  m_flushTimer.setInterval(kFlushIntervalMs);
  QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { Flush(); });
  m_spare.reserve(kMaxSpare);  // the writer only moves buffers in
  m_writer = std::thread([this] { WriteHandedOver(); });
}

FileWriter::~FileWriter() {
  Flush();
  {
    const std::lock_guard lock(m_mutex);
    m_ending = true;
  }
  m_handed.notify_one();
  m_writer.join();
  ::close(m_fd);
}

// A buffer of kWriteBytes and some, or larger for a longer piece.
char* FileWriter::Room(std::size_t more) {
  Buffer& out = m_pending;
  if (out.capacity - out.size < more) {
    const std::size_t capacity = std::max(out.size + more, kWriteBytes + kWriteBytes / 8);
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (out.size) std::memcpy(bytes.get(), out.bytes.get(), out.size);
    out.bytes = std::move(bytes);
    out.capacity = capacity;
  }
  return out.bytes.get() + out.size;
}

void FileWriter::Added(std::size_t count) {
  m_pending.size += count;
  if (m_pending.size >= kWriteBytes) {
    Flush();
  } else if (!m_flushTimer.isActive()) {
    m_flushTimer.start();
  }
}

void FileWriter::Flush() {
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

void FileWriter::WriteHandedOver() {
  // A pipe whose reader has gone fails the write with EPIPE, told like any other failure, rather
  // than killing the process with SIGPIPE, whoever hosts the writer. The signal stays pending on
  // this thread alone, and goes with it.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
  std::unique_lock lock(m_mutex);
  while (true) {
    m_handed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
    if (m_queue.empty()) return;  // the end, with everything written
    Buffer bytes = std::move(m_queue.front());
    m_queue.pop_front();
    const bool failed = m_failedOnce;
    lock.unlock();
    m_written.notify_one();
    const int error = failed ? 0 : WriteAll(m_fd, bytes.bytes.get(), bytes.size);
    bytes.size = 0;
    lock.lock();
    if (m_spare.size() < kMaxSpare) m_spare.push_back(std::move(bytes));
    if (error && !m_failedOnce) {
      m_failedOnce = true;
      // Told on the loop's thread; a writer gone by then tells nobody.
      QMetaObject::invokeMethod(&m_flushTimer, [this, error] { Failed(error); }, Qt::QueuedConnection);
    }
  }
}

void FileWriter::Failed(int error) {
  m_stopped = true;
  m_pending = Buffer();
  if (m_failed) m_failed(error);
}

}  // namespace capture
