#include "platform/ui/capture/LogFile.h"

#include <QStringEncoder>
#include <cstring>

#include "platform/text/CString.h"
#include "platform/ui/capture/LayerNotice.h"
#include "platform/ui/WindowCalls.h"
#include "platform/lines/HexRowForm.h"
#include "platform/lines/NarrowUnits.h"

namespace ui {
namespace {

LogFile* g_current = nullptr;

// Characters in UTF-8 onto out. Nearly all received text is ASCII, and a flood's worth of it is
// then narrowed straight into place in one pass.
void AppendText(capture::FileWriter& out, std::u16string_view text) {
  constexpr char16_t kOverAscii = 0xFF80;
  char* at = out.Room(text.size());
  std::size_t size = text.size();
  if (!NarrowUnits(text.data(), text.size(), reinterpret_cast<unsigned char*>(at), kOverAscii)) {
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    const QByteArray bytes = toUtf8(QStringView(text.data(), static_cast<qsizetype>(text.size())));
    size = static_cast<std::size_t>(bytes.size());
    at = out.Room(size);
    std::memcpy(at, bytes.constData(), size);
  }
  out.Added(size);
}

void EndLine(capture::FileWriter& out) {
  *out.Room(1) = '\n';
  out.Added(1);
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
  AppendText(m_writer, line);
  EndLine(m_writer);
}

void LogFile::AppendRow(std::u16string_view text, std::string_view bytes, bool hex, HWND window) {
  if (m_writer.Stopped()) return;
  m_window = window;
  AppendText(m_writer, text);
  if (!hex) {
    std::memcpy(m_writer.Room(bytes.size()), bytes.data(), bytes.size());
    m_writer.Added(bytes.size());
  } else if (!bytes.empty()) {
    const std::size_t length = 4 * bytes.size() + 1;
    WriteHexRow(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), m_writer.Room(length));
    m_writer.Added(length);
  }
  EndLine(m_writer);
}

void LogFile::Failed(int error) {
  const std::string text = "Log file " + m_path + ": " + std::strerror(error) + "; logging stopped.";
  const CString notice(FromUtf8(text));
  // The call is synchronous, so the local notice outlives its use.
  SendMessageW(m_window, WM_LAYER_NOTICE, reinterpret_cast<WPARAM>(&notice), 0);
}

}  // namespace ui
