#pragma once
// Bytes bound for a file, written by a thread of its own so that the disk's time is not the
// window's. They gather in a buffer of about a megabyte, which goes to the writer when full, at
// least once a second, and all of them before the object goes (the program's normal end). The
// first write that fails (a full disk, a pipe whose reader went) stops the writing, and is told
// once, on the loop's thread. Owns the descriptor and the thread; knows nothing of what the bytes
// are.
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

class FileWriter {
 public:
  // failed is told the errno of the write that failed; it may destroy nothing of this object.
  FileWriter(int fd, std::function<void(int error)> failed);
  ~FileWriter();  // writes everything still held, then closes the descriptor
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Room for more bytes after those held, written in place; Added then says how many were put there.
  char* Room(std::size_t more);
  void Added(std::size_t count);
  // Hands everything gathered so far to the writer.
  void Flush();
  // A write has failed: whatever is added is dropped.
  bool Stopped() const { return m_stopped; }

  // Bytes gathered, written in place without being cleared first.
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
  };

 private:
  void WriteHandedOver();  // the writer thread
  void Failed(int error);  // on the loop's thread

  const int m_fd;
  std::function<void(int)> m_failed;
  Buffer m_pending;     // not yet handed over
  QTimer m_flushTimer;  // also what the writer's failure is told through
  bool m_stopped = false;

  // Shared with the writer.
  std::mutex m_mutex;
  std::condition_variable m_handed;   // a buffer was handed over, or the end came
  std::condition_variable m_written;  // the writer took one off the queue
  std::deque<Buffer> m_queue;
  std::vector<Buffer> m_spare;  // written, emptied, their memory kept
  bool m_ending = false;
  bool m_failedOnce = false;
  std::thread m_writer;
};

}  // namespace capture
