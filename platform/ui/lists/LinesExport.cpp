#include "platform/ui/lists/LinesExport.h"

#include <QFile>
#include <QStringEncoder>
#include <functional>
#include <vector>

#include "platform/net/ErrorIds.h"
#include "platform/ui/lists/ReplacingFile.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// Lines are encoded in pieces of about this many characters: never all of them twice in memory,
// and each piece large enough to cost little.
constexpr std::size_t kChunkCharacters = std::size_t{1} << 20;

// Hands the lines' UTF-8 text to write piece by piece; stops when write returns false.
bool WriteLines(const SortedLines& lines, const std::function<bool(const QByteArray&)>& write) {
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  std::vector<char16_t> chunk;
  chunk.reserve(kChunkCharacters);
  // Each piece ends with a line feed, so no surrogate pair is ever split between two.
  const auto flush = [&] {
    const QByteArray bytes = toUtf8(QStringView(chunk.data(), static_cast<qsizetype>(chunk.size())));
    chunk.clear();
    return write(bytes);
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const auto length = static_cast<std::size_t>(lines.Length(i));
    const std::size_t start = chunk.size();
    chunk.resize(start + length + 1);
    lines.CopyTo(i, chunk.data() + start);
    chunk.back() = u'\n';
    if (chunk.size() >= kChunkCharacters && !flush()) return false;
  }
  return chunk.empty() || flush();
}

}  // namespace

QByteArray LinesAsUtf8(const SortedLines& lines) {
  // Room for all of it at once when every character takes one byte: growing a block of tens of
  // megabytes step by step would copy it again and again.
  qsizetype estimate = lines.Count();
  for (int i = 0; i < lines.Count(); ++i) estimate += lines.Length(i);
  QByteArray all;
  all.reserve(estimate);
  WriteLines(lines, [&](const QByteArray& bytes) {
    all += bytes;
    return true;
  });
  return all;
}

QString SaveLines(const SortedLines& lines, const QString& path) {
  ReplacingFile file(QFile::encodeName(path).toStdString());
  const bool saved = file.Open() && WriteLines(lines, [&](const QByteArray& bytes) {
    return file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }) && file.Commit();
  return saved ? QString() : ToQString(std::u16string_view(net::ErrnoText(file.Error())));
}

}  // namespace ui
