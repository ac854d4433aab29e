#pragma once
// The --log file: every line the message lists gain, appended as UTF-8 with a line feed, in the
// order added, through a capture::FileWriter (a thread of its own, at least once a second, in full at the
// program's normal end). Knows nothing of the lists beyond the lines it is handed.
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/WinTypes.h"
#include "platform/capture/FileWriter.h"
#include "platform/capture/OutputFile.h"

namespace ui {

class LogFile {
 public:
  // Opens path for appending (as OutputFile does); null, with the system's reason, when it
  // cannot. The file becomes the current one until it is destroyed.
  static std::unique_ptr<LogFile> Open(const std::string& path, std::string& reason);
  // The same with a file already open for appending, named path in what is told.
  static std::unique_ptr<LogFile> Open(capture::OutputFile file, const std::string& path);
  ~LogFile();  // writes everything still held
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // The file lines are written to, or null when there is no --log.
  static LogFile* Current();

  // A line added to a list of the dialog window; a failure to write is told to that window.
  void Append(std::u16string_view line, HWND window);
  // The same for a received row of text then bytes (each one ASCII), or the hex row of the bytes:
  // the line the list shows, written without being made as characters first.
  void AppendRow(std::u16string_view text, std::string_view bytes, bool hex, HWND window);
  // Hands everything gathered so far to the writer.
  void Flush() { m_writer.Flush(); }

 private:
  LogFile(int fd, std::string path);
  void Failed(int error);  // on the loop's thread

  const std::string m_path;
  LogFile* const m_previous;
  HWND m_window = nullptr;  // of the last line; a window gone by then takes nothing
  capture::FileWriter m_writer;
};

}  // namespace ui
