#pragma once
// The --log file: every line the message lists gain, appended as UTF-8 with a line feed, in the
// order added. Lines gather in a buffer of about a megabyte, which a writer thread of its own
// writes out, so that the disk's time is not the window's; a buffer goes when full, at least once
// a second, and all of them before the object goes (the program's normal end). Owns the
// descriptor and the thread; knows nothing of the lists beyond the lines it is handed.
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/text/WinTypes.h"

namespace ui {

class LogFile {
 public:
  // Opens path for appending (created with mode 0644 when missing); null, with the system's
  // reason, when it cannot. The file becomes the current one until it is destroyed.
  static std::unique_ptr<LogFile> Open(const std::string& path, std::string& reason);
  ~LogFile();  // writes everything still held
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // The file lines are written to, or null when there is no --log.
  static LogFile* Current();

  // A line added to a list of the dialog window; a failure to write is told to that window.
  void Append(std::u16string_view line, HWND window);
  // Hands everything gathered so far to the writer.
  void Flush();

  // Ended lines in UTF-8, written in place without being cleared first.
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
  };

 private:
  LogFile(int fd, std::string path);
  void WriteHandedOver();  // the writer thread
  void Failed(int error);  // on the loop's thread

  const int m_fd;
  const std::string m_path;
  LogFile* const m_previous;
  Buffer m_pending;       // not yet handed over
  QTimer m_flushTimer;    // also what the writer's failure is told through
  HWND m_window = nullptr;  // of the last line; a window gone by then takes nothing
  bool m_stopped = false;

  // Shared with the writer.
  std::mutex m_mutex;
  std::condition_variable m_handed;   // a buffer was handed over, or the end came
  std::condition_variable m_written;  // the writer took one off the queue
  std::deque<Buffer> m_queue;
  std::vector<Buffer> m_spare;  // written, emptied, their memory kept
  bool m_ending = false;
  bool m_failed = false;
  std::thread m_writer;
};

}  // namespace ui
