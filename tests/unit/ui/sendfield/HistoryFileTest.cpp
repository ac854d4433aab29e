// The history file's text: whatever a sent text holds comes back the same, one text a line.
#include "platform/ui/sendfield/HistoryFile.h"

#include <gtest/gtest.h>

namespace {

// Texts are encoded to bytes and decoded again, and must match exactly, even with line breaks,
// backslashes, control characters or lone surrogates.
TEST(HistoryFile, EveryTextComesBackTheSame) {
  const std::deque<std::u16string> texts = {
      u"plain",
      u"line\nbreak\r\nand CR",
      u"back\\slash \\n written out",
      std::u16string(u"zero\0byte and \x01\x1f\x7f", 18),
      u"\u00e9\u4e2d\U0001F600 and \u2028",
      std::u16string(1, char16_t{0xD800}) + u" lone surrogates " + std::u16string(1, char16_t{0xDC00}),
      u"\\u0041 looks like an escape",
      u"trailing backslash\\",
  };
  const QByteArray file = ui::EncodeHistory(texts);
  // Line breaks inside a text must be escaped, or one entry would be read back as several.
  EXPECT_EQ(file.count('\n'), static_cast<qsizetype>(texts.size()));
  EXPECT_EQ(ui::DecodeHistory(file), std::vector<std::u16string>(texts.begin(), texts.end()));
}

TEST(HistoryFile, AFileEditedByHandIsReadAsWellAsItCanBe) {
  EXPECT_EQ(ui::DecodeHistory("one\n\ntwo\\"), (std::vector<std::u16string>{u"one", u"two\\"}));
  // An escape without valid hex digits stays as written, while an unknown one loses its backslash.
  EXPECT_EQ(ui::DecodeHistory("\\uZZZZ\n\\q"), (std::vector<std::u16string>{u"\\uZZZZ", u"q"}));
}

}  // namespace
