// Opening the files a run writes: the mode a new one gets and an old one keeps, a FIFO that is
// refused at once without a reader and written like a file with one, and one file known again
// under another name.
#include "platform/capture/OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

using capture::OutputFile;

// Each test gets a temporary folder of its own, which goes with the fixture, and a known umask.
// The umask belongs to the whole process, so TearDown puts back the one SetUp saved; otherwise
// later tests would create their files under this one.
class OutputFileTest : public testing::Test {
 protected:
  // A umask that leaves 0600 as it is, so the mode seen is the one asked for.
  void SetUp() override { m_umask = ::umask(022); }
  void TearDown() override { ::umask(m_umask); }

  std::string Path(const char* name) const { return m_folder.filePath(name).toStdString(); }

  static unsigned Mode(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
    // The mask drops the file type that st_mode also holds, so the result compares directly with
    // 0600 or 0644.
    return status.st_mode & 07777;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  // Release hands the descriptor to the caller, who then closes it, so a file can be written this
  // way once.
  static void Write(OutputFile& file, const std::string& bytes) {
    const int fd = file.Release();
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
  }

  QTemporaryDir m_folder;
  mode_t m_umask = 0;
};

TEST_F(OutputFileTest, ANewFileIsOwnerOnlyAndAnOldOneKeepsItsModeAndBytesTillTruncated) {
  const struct {
    const char* name;
    OutputFile::Writes writes;
    bool truncated;
    const char* after;
  } cases[] = {
      {"appended", OutputFile::Writes::Append, false, "old\nnew\n"},
      {"from the start", OutputFile::Writes::FromStart, false, "new\n"},  // "new\n" over "old\n"
      {"truncated", OutputFile::Writes::FromStart, true, "new\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    const std::string fresh = Path((std::string(c.name) + ".new").c_str());
    OutputFile created = OutputFile::Open(fresh, c.writes, reason);
    ASSERT_TRUE(created.IsOpen()) << reason;
    EXPECT_EQ(Mode(fresh), 0600u);

    const std::string old = Path(c.name);
    { std::ofstream(old) << "old\n" << (c.truncated ? "and more\n" : ""); }
    // 0644 differs from the 0600 a new file gets, so an open that reset an existing file's mode
    // would show in the last check.
    ASSERT_EQ(0, ::chmod(old.c_str(), 0644));
    OutputFile opened = OutputFile::Open(old, c.writes, reason);
    ASSERT_TRUE(opened.IsOpen()) << reason;
    EXPECT_EQ(Contents(old), c.truncated ? "old\nand more\n" : "old\n") << "opening alone changes nothing";
    // The old text is longer than the new here: without the truncation, the 4 bytes of "new\n"
    // over the 13 of "old\nand more\n" would leave "new\nand more\n".
    if (c.truncated) {
      EXPECT_EQ(opened.Truncate(), 0);
    }
    Write(opened, "new\n");
    EXPECT_EQ(Contents(old), c.after);
    EXPECT_EQ(Mode(old), 0644u);
  }
}

TEST_F(OutputFileTest, AFifoWithoutAReaderIsRefusedAtOnceAndWithOneIsWrittenAsAFile) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  std::string reason;
  // A plain blocking open for writing would wait for a reader, and this same thread opens the
  // reader only later, so the test would hang.
  EXPECT_FALSE(OutputFile::Open(fifo, OutputFile::Writes::Append, reason).IsOpen());
  EXPECT_EQ(reason, "no process is reading this pipe");

  // No writer is there yet, so without O_NONBLOCK this open would wait for one. The flag stays
  // with this end and does not reach the writer's.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  OutputFile file = OutputFile::Open(fifo, OutputFile::Writes::FromStart, reason);
  ASSERT_TRUE(file.IsOpen()) << reason;
  EXPECT_EQ(file.Truncate(), 0) << "a pipe has nothing to empty";
  const int fd = file.Release();
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "writes may wait for the reader";
  // Five bytes fit in the pipe's buffer, so write and read can follow each other in one thread.
  ASSERT_EQ(5, ::write(fd, "piped", 5));
  // Zeroed and longer than the five bytes read, so the string comparison finds a terminator.
  char read[8] = {};
  EXPECT_EQ(5, ::read(reader, read, sizeof read));
  EXPECT_STREQ(read, "piped");
  ::close(fd);
  ::close(reader);
}

TEST_F(OutputFileTest, OneFileUnderAnotherNameHasTheSameIdentity) {
  const std::string path = Path("one");
  const std::string other = Path("other");
  { std::ofstream(path) << "x"; }
  { std::ofstream(other) << "y"; }
  ASSERT_EQ(0, ::symlink(path.c_str(), Path("symlink").c_str()));
  ASSERT_EQ(0, ::link(path.c_str(), Path("hardlink").c_str()));
  std::string reason;
  const OutputFile file = OutputFile::Open(path, OutputFile::Writes::Append, reason);
  ASSERT_TRUE(file.IsOpen()) << reason;
  for (const char* name : {"one", "symlink", "hardlink"}) {
    EXPECT_EQ(OutputFile::Open(Path(name), OutputFile::Writes::Append, reason).Identity(), file.Identity()) << name;
  }
  // Both files hold one byte and were made alike, so size or mode could not tell them apart.
  EXPECT_FALSE(OutputFile::Open(other, OutputFile::Writes::Append, reason).Identity() == file.Identity());
}

}  // namespace
