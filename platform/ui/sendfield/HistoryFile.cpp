// The history file: its place, its escapes and its mode.
#include "platform/ui/sendfield/HistoryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ui {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool IsLead(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrail(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends to out without clearing it, so EncodeHistory can gather all texts in one string. Works
// on UTF-16 units, before the conversion to UTF-8, which couldn't carry a lone surrogate.
void AppendEscaped(std::u16string_view text, std::u16string& out) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\') {
      out += u"\\\\";
    } else if (c == u'\n') {
      out += u"\\n";
    } else if (c == u'\r') {
      out += u"\\r";
    } else if (IsLead(c) && i + 1 < text.size() && IsTrail(text[i + 1])) {
      // A proper surrogate pair is copied whole, and the extra step of i keeps its trail from
      // being taken for a lone one below.
      out += c;
      out += text[++i];
    } else if (c < 0x20 || c == 0x7F || IsLead(c) || IsTrail(c)) {
      out += u"\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      out += c;
    }
  }
}

std::u16string Unescaped(std::u16string_view line) {
  std::u16string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A backslash that ends the line has nothing to escape and stands for itself.
    if (line[i] != u'\\' || i + 1 == line.size()) {
      text += line[i];
      continue;
    }
    const char16_t next = line[++i];
    if (next == u'n') {
      text += u'\n';
    } else if (next == u'r') {
      text += u'\r';
    } else if (next == u'u' && i + 4 < line.size()) {
      bool ok = false;
      const ushort unit = QStringView(line.substr(i + 1, 4)).toUShort(&ok, 16);
      if (ok) {
        text += static_cast<char16_t>(unit);
        i += 4;
      } else {
        text += u"\\u";
      }
    } else {
      text += next;  // "\\", and whatever a hand-edited file holds
    }
  }
  return text;
}

}  // namespace

QByteArray EncodeHistory(const std::deque<std::u16string>& texts) {
  std::u16string escaped;
  for (const std::u16string& text : texts) {
    AppendEscaped(text, escaped);
    escaped += u'\n';
  }
  return QStringView(escaped).toUtf8();
}

std::vector<std::u16string> DecodeHistory(const QByteArray& bytes) {
  std::vector<std::u16string> texts;
  // Splitting before decoding works because in UTF-8 the byte of a line feed never occurs inside
  // another character, and line feeds within a text were escaped.
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.isEmpty()) continue;  // the end of the last line; an empty text is never kept
    const QString decoded = QString::fromUtf8(line);
    texts.push_back(Unescaped(std::u16string_view(reinterpret_cast<const char16_t*>(decoded.utf16()),
                                                  static_cast<std::size_t>(decoded.size()))));
  }
  return texts;
}

QString HistoryPath(const QString& program) {
  // The XDG rules ignore a relative folder in the variable.
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + u'/' + program + QStringLiteral("/history");
}

std::vector<std::u16string> ReadHistory(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return DecodeHistory(file.readAll());
}

QString WriteHistory(const QString& path, const std::deque<std::u16string>& texts) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QFileInfo::exists(folder)) {
    if (!QDir().mkpath(folder)) return QStringLiteral("cannot make the folder %1").arg(folder);
    // Only a folder made here is narrowed to its owner; one that already existed keeps its mode.
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
  }
  // QSaveFile writes to a temporary file and replaces the path in commit, so each early return
  // below leaves the earlier history in place.
  QSaveFile file(path);
  // The mode is set while the new file is still empty, before any text is in it.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly)) return file.errorString();
  const QByteArray bytes = EncodeHistory(texts);
  if (file.write(bytes) != bytes.size() || !file.commit()) return file.errorString();
  return QString();
}

}  // namespace ui
