#pragma once
// The --log file: every line the message lists gain, appended as UTF-8 with a line feed, in the
// order added. Lines gather in a buffer that is written in large pieces: when it is full, at
// least once a second, and all of it when the object goes (the program's normal end). Owns the
// descriptor; knows nothing of the lists beyond the lines it is handed.
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace ui {

class LogFile {
 public:
  // Opens path for appending (created with mode 0644 when missing); null, with the system's
  // reason, when it cannot. The file becomes the current one until it is destroyed.
  static std::unique_ptr<LogFile> Open(const std::string& path, std::string& reason);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // The file lines are written to, or null when there is no --log.
  static LogFile* Current();

  // A line added to a list of the dialog window; a failure to write is told to that window.
  void Append(std::u16string_view line, HWND window);
  // Writes everything gathered so far.
  void Flush();

 private:
  LogFile(int fd, std::string path);
  void Failed(int error);

  const int m_fd;
  const std::string m_path;
  LogFile* const m_previous;
  std::u16string m_pending;  // ended lines, not yet written
  QTimer m_flushTimer;
  HWND m_window = nullptr;  // of the last line; a window gone by then takes nothing
  bool m_stopped = false;
};

}  // namespace ui
