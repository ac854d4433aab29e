#include "platform/ui/LinesExport.h"

#include <QSaveFile>
#include <QStringEncoder>
#include <vector>

namespace ui {
namespace {

// Lines go to the file in pieces of about this many characters: a million lines never stand
// twice in memory, and each write is large enough to cost little.
constexpr qsizetype kChunkCharacters = 1 << 20;

}  // namespace

QString JoinedLines(const SortedLines& lines) {
  const int count = lines.Count();
  qsizetype total = count;
  for (int i = 0; i < count; ++i) total += lines.Length(i);
  QString text(total, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(text.data());
  for (int i = 0; i < count; ++i) {
    lines.CopyTo(i, out);
    out += lines.Length(i);
    *out++ = u'\n';
  }
  return text;
}

QString SaveLines(const SortedLines& lines, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  std::vector<char16_t> chunk;
  chunk.reserve(kChunkCharacters);
  const auto flush = [&] {
    const QByteArray bytes = toUtf8(QStringView(chunk.data(), static_cast<qsizetype>(chunk.size())));
    chunk.clear();
    return file.write(bytes) == bytes.size();
  };
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const auto length = static_cast<std::size_t>(lines.Length(i));
    const std::size_t start = chunk.size();
    chunk.resize(start + length + 1);
    lines.CopyTo(i, chunk.data() + start);
    chunk.back() = u'\n';
    if (chunk.size() >= static_cast<std::size_t>(kChunkCharacters) && !flush()) return file.errorString();
  }
  if (!chunk.empty() && !flush()) return file.errorString();
  if (!file.commit()) return file.errorString();
  return QString();
}

}  // namespace ui
