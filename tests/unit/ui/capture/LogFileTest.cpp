// The --log file's bytes: each line in UTF-8 with its line feed, in order, across the buffers
// that the writer is handed, whatever the lines' lengths.
#include "platform/ui/capture/LogFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(LogFile, EveryLineIsWrittenAsUtf8InOrderAcrossBuffers) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("lines.log").toStdString();
  std::string reason;
  auto log = ui::LogFile::Open(path, reason);
  ASSERT_TRUE(log) << reason;

  // Lines of many lengths fill several buffers, one that alone is longer than a buffer among them.
  std::vector<std::pair<std::u16string, std::string>> lines = {
      {u"", ""},
      {u"caf\u00e9 \u4e2d\U0001F600", "caf\xc3\xa9 \xe4\xb8\xad\xf0\x9f\x98\x80"},
      {u"CR\rLF\nkept", "CR\rLF\nkept"},
      {std::u16string(3 << 20, u'x'), std::string(3 << 20, 'x')},
  };
  for (int i = 0; i < 4000; ++i) {
    const std::string ascii = std::to_string(i) + std::string(static_cast<std::size_t>(i % 700), '!' + i % 90);
    lines.emplace_back(std::u16string(ascii.begin(), ascii.end()), ascii);
    if (i % 1000 == 0) lines.emplace_back(u"\u00fc" + std::u16string(40, u'a'), "\xc3\xbc" + std::string(40, 'a'));
  }
  std::string expected;
  for (const auto& [line, utf8] : lines) {
    log->Append(line, nullptr);
    expected += utf8 + '\n';
  }
  log.reset();  // writes everything still held
  const std::string written = FileBytes(path);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

}  // namespace
