#include "platform/ui/capture/LogFile.h"

#include <QStringEncoder>
#include <cstring>

#include "platform/text/CString.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/WindowCalls.h"
#include "platform/lines/NarrowUnits.h"

namespace ui {
namespace {

LogFile* g_current = nullptr;

// One line's UTF-8 and its line feed onto out. Nearly all received text is ASCII, and a flood's
// worth of it is then narrowed straight into place in one pass.
void AppendLine(capture::FileWriter& out, std::u16string_view line) {
  constexpr char16_t kOverAscii = 0xFF80;
  char* at = out.Room(line.size() + 1);
  std::size_t size = line.size();
  if (!NarrowUnits(line.data(), line.size(), reinterpret_cast<unsigned char*>(at), kOverAscii)) {
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    const QByteArray bytes = toUtf8(QStringView(line.data(), static_cast<qsizetype>(line.size())));
    size = static_cast<std::size_t>(bytes.size());
    at = out.Room(size + 1);
    std::memcpy(at, bytes.constData(), size);
  }
  at[size] = '\n';
  out.Added(size + 1);
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string& reason) {
  capture::OutputFile file = capture::OutputFile::Open(path, capture::OutputFile::Writes::Append, reason);
  if (!file.IsOpen()) return nullptr;
  return Open(std::move(file), path);
}

std::unique_ptr<LogFile> LogFile::Open(capture::OutputFile file, const std::string& path) {
  return std::unique_ptr<LogFile>(new LogFile(file.Release(), path));
}

LogFile::LogFile(int fd, std::string path)
    : m_path(std::move(path)), m_previous(g_current), m_writer(fd, [this](int error) { Failed(error); }) {
  g_current = this;
}

LogFile::~LogFile() {
  if (g_current == this) g_current = m_previous;
}

LogFile* LogFile::Current() { return g_current; }

void LogFile::Append(std::u16string_view line, HWND window) {
  if (m_writer.Stopped()) return;
  m_window = window;
  AppendLine(m_writer, line);
}

void LogFile::Failed(int error) {
  const std::string text = "Log file " + m_path + ": " + std::strerror(error) + "; logging stopped.";
  const CString notice(FromUtf8(text));
  SendMessageW(m_window, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
}

}  // namespace ui
