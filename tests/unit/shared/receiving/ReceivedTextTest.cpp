// The bytes of one read as text: up to the first zero byte and never past the buffer.
#include "shared/receiving/ReceivedText.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Bytes that end exactly where an inaccessible page begins: reading one byte too far crashes.
class GuardedBytes {
 public:
  // The size is rounded up to whole pages and one more page is added as the guard. With 4096-byte
  // pages, 3 bytes map 8192 and the data starts at offset 4093, so its last byte is the last one
  // before the guard page.
  explicit GuardedBytes(std::size_t size) : m_size(size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    m_mappedSize = (size + page - 1) / page * page + page;
    void* map = mmap(nullptr, m_mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(map, MAP_FAILED);
    m_map = static_cast<char*>(map);
    EXPECT_EQ(mprotect(m_map + m_mappedSize - page, page, PROT_NONE), 0);
    m_bytes = m_map + m_mappedSize - page - size;
  }
  // The whole mapping goes, guard page included, so it has to be released from m_map and not from
  // m_bytes, which may lie inside a page.
  ~GuardedBytes() { munmap(m_map, m_mappedSize); }
  // A copy would unmap the same pages a second time, hence no copying.
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  char* data() { return m_bytes; }
  std::size_t size() const { return m_size; }

 private:
  std::size_t m_size;
  std::size_t m_mappedSize = 0;
  char* m_map = nullptr;
  char* m_bytes = nullptr;
};

TEST(ReceivedText, StopsAtTheFirstZeroByte) {
  // The size passed leaves out the literal's own terminator, so the zero that ends the text is the
  // one after "abc".
  const char bytes[] = "abc\0def";
  EXPECT_EQ(ConvertReceivedText(bytes, sizeof(bytes) - 1, CP_UTF8), u"abc");
}

TEST(ReceivedText, NothingToShow) {
  const char bytes[] = "\0abc";
  EXPECT_TRUE(ConvertReceivedText(bytes, 4, CP_UTF8).IsEmpty());
  // Here the bytes are readable text and only the length is zero, so the length alone must decide.
  EXPECT_TRUE(ConvertReceivedText(bytes + 1, 0, CP_UTF8).IsEmpty());
}

TEST(ReceivedText, FullBufferWithoutZeroIsConvertedWhole) {
  GuardedBytes buffer(8192);
  std::memset(buffer.data(), 'x', buffer.size());
  const CString text = ConvertReceivedText(buffer.data(), buffer.size(), CP_UTF8);
  EXPECT_EQ(text.GetLength(), 8192);
  // The search starts at the last index, which proves that the final byte before the guard page
  // was converted too.
  EXPECT_EQ(text.Find(u'x', 8191), 8191);
}

TEST(ReceivedText, SequenceCutAtTheEndOfTheBuffer) {
  // The read ended inside a character: each byte left becomes U+FFFD, and nothing further is read.
  for (UINT codePage : {CP_UTF8, CP_GBK}) {
    GuardedBytes buffer(3);
    // E4 opens a three-byte UTF-8 character of which two bytes are here, and 81 is a GBK lead byte
    // without its second byte. A converter that trusts the lead byte would read into the guard
    // page.
    std::memcpy(buffer.data(), codePage == CP_UTF8 ? "a\xE4\xB8" : "ab\x81", 3);
    const CString text = ConvertReceivedText(buffer.data(), buffer.size(), codePage);
    EXPECT_EQ(text, codePage == CP_UTF8 ? u"a\uFFFD\uFFFD" : u"ab\uFFFD") << codePage;
  }
}

TEST(ReceivedText, InvalidBytesAreMarked) {
  const char bytes[] = "ok\xFF\xFE";
  EXPECT_EQ(ConvertReceivedText(bytes, 4, CP_UTF8), u"ok\uFFFD\uFFFD");
  EXPECT_EQ(ConvertReceivedText("\xD6\xD0\xCE\xC4", 4, CP_GBK), u"\u4e2d\u6587");
}

TEST(ReceivedText, AppendedToTheLineItEnds) {
  // The length of the text differs from the length of the bytes: "a" and the four-byte character
  // are five bytes but three UTF-16 units. The line's existing prefix has to survive whichever way
  // the sizes differ, and also when nothing is added.
  const struct {
    const char* name;
    UINT codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"four bytes, two units", CP_UTF8, "a\xF0\x9F\x98\x80", u"a\U0001F600"},
      {"two bytes, one unit", CP_GBK, "\xD6\xD0!", u"\u4e2d!"},
      {"up to the zero byte", CP_UTF8, std::string("ab\0cd", 5), u"ab"},
      {"nothing received", CP_UTF8, "", u""},
      {"invalid bytes", CP_WESTERN, "\x81\x80", u"\uFFFD\u20AC"},
  };
  for (const auto& c : cases) {
    CString line(u"Client7 message: ");
    AppendReceivedText(line, c.bytes.data(), c.bytes.size(), c.codePage);
    EXPECT_EQ(line.str(), u"Client7 message: " + c.text) << c.name;
  }
}

}  // namespace
