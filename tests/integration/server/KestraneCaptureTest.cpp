// Long captures: the --log file in arrival order, the memory limit that pauses reading instead of
// losing lines, and Clear, which makes room again.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "platform/ui/capture/MemoryLimit.h"
#include "platform/ui/capture/LineBudget.h"
#include "platform/ui/lists/ListBoxControl.h"
#include "platform/ui/capture/LogFile.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Window.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/Waits.h"

using testing_support::WaitFor;

namespace {

constexpr std::uint64_t kLimit = 16 * kMiB;
const std::string kPausedLine =
    "Reading paused: the lists hold their limit of 16 MB. Save and clear a list to go on.";
const std::string kResumedLine = "Reading resumed.";

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Untimed(const std::vector<std::string>& lines) {
  std::vector<std::string> untimed;
  for (const std::string& line : lines) untimed.push_back(WithoutStamp(line));
  return untimed;
}

// Printable text that never repeats within a read, so that lines differ.
std::string Flood(std::size_t size) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('!' + (i * 7 + i / 4093) % 94);
  return text;
}

class KestraneCaptureTest : public KestraneTest {
 protected:
  ui::ListBoxControl& List(int id) { return *dynamic_cast<ui::ListBoxControl*>(ui::Lookup(driver.Item(id))); }

  void ChooseFromMenu(int listId, const QString& text) {
    for (QAction* action : List(listId).Commands().Menu()->actions()) {
      if (action->text() == text) return action->trigger();
    }
    ADD_FAILURE() << "no " << text.toStdString() << " in the menu";
  }

  // The bytes of Client1's reads that the received list holds now.
  std::size_t ListedBytes() const {
    std::size_t bytes = 0;
    for (const std::string& line : driver.UntimedLines(IDC_RECV_LIST)) bytes += line.size() - kHead.size();
    return bytes;
  }

  // Offers the rest of the bytes to the peer's socket as the kernel takes them, pumping the
  // window's loop meanwhile, until all are taken and the condition holds.
  testing::AssertionResult Offer(TestPeer& peer, const std::string& bytes, const std::function<bool()>& until) {
    return WaitFor(
        "the bytes taken and the condition met",
        [&] {
          m_offered = peer.SendWhatFits(bytes, m_offered);
          return until();
        },
        30000);
  }

  bool Listed(int listId, const std::string& line) const { return driver.CountLines(listId, line) > 0; }

  const std::string kHead = "Client1 message: ";
  std::size_t m_offered = 0;
  QTemporaryDir m_folder;
};

TEST_F(KestraneCaptureTest, TheLogFileHoldsBothListsLinesInArrivalOrderAndRunsAppend) {
  const std::string path = m_folder.filePath("capture.log").toStdString();
  std::string reason;
  auto log = ui::LogFile::Open(path, reason);
  ASSERT_TRUE(log) << reason;
  TestPeer peer = Connect(Listen());
  // The received list sorts "a" before "b"; the file keeps the order they came in.
  ASSERT_TRUE(peer.SendAll("b line\r\nwith a break"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, kHead + "b line\r\nwith a break"));
  ASSERT_TRUE(peer.SendAll("a line"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, kHead + "a line"));
  peer.Close();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  log.reset();  // as the program's end does

  // A second run appends; what the lists show is what the file holds, stamps included.
  log = ui::LogFile::Open(path, reason);
  ASSERT_TRUE(log) << reason;
  CString second(u"second run \u00e9");
  SendMessageW(driver.Item(IDC_LOG_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(second.GetString()));
  log.reset();

  const std::vector<std::string> lines = FileLines(path);
  EXPECT_EQ(Untimed(lines), (std::vector<std::string>{
                                "Server create socket on IP: 127.0.0.1, Port = 0.",
                                "Server socket is listening!",
                                "1: Client1 IP: 127.0.0.1 connected!",
                                kHead + "b line\r",
                                "with a break",
                                kHead + "a line",
                                "Client1 disconnected!",
                                "second run \xc3\xa9",
                            }));
  EXPECT_EQ(lines.back(), "second run \xc3\xa9") << "added without a stamp, written as added";
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(HasStamp(lines[0]));
  EXPECT_THAT(driver.Lines(IDC_LOG_LIST), testing::Contains(lines[0])) << "the file holds what the list shows";
}

// Rows whose bytes reach the list as bytes (plain ASCII text, hex) are in the file as listed, as
// is a row whose text was converted.
TEST_F(KestraneCaptureTest, TheLogFileHoldsTextAndHexRowsAsTheListShowsThem) {
  const SendFieldFolders folders;  // Show as Hex is remembered: in folders of this test's own
  const std::string path = m_folder.filePath("rows.log").toStdString();
  std::string reason;
  auto log = ui::LogFile::Open(path, reason);
  ASSERT_TRUE(log) << reason;
  TestPeer peer = Connect(Listen());
  const std::string rows[] = {kHead + "plain", kHead + "a\xEF\xBF\xBD" "b", kHead + "00 FF 41 0A  ..A."};
  ASSERT_TRUE(peer.SendAll("plain"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, rows[0]));
  ASSERT_TRUE(peer.SendAll("a\xFF" "b"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, rows[1]));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_RECV_LIST), {"Show as Hex"}));
  ASSERT_TRUE(peer.SendAll(std::string("\0\xff" "A\n", 4)));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, rows[2]));
  log.reset();

  std::vector<std::string> received;
  for (const std::string& line : Untimed(FileLines(path)))
    if (line.rfind(kHead, 0) == 0) received.push_back(line);
  EXPECT_EQ(received, std::vector<std::string>(std::begin(rows), std::end(rows)));
}

TEST_F(KestraneCaptureTest, AFailedWriteIsToldOnceInTheLogListAndTheListsGoOn) {
  std::string reason;
  auto log = ui::LogFile::Open("/dev/full", reason);
  ASSERT_TRUE(log) << reason;
  TestPeer peer = Connect(Listen());
  log->Flush();
  const std::string failed = "Log file /dev/full: No space left on device; logging stopped.";
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, failed));
  ASSERT_TRUE(peer.SendAll("still listed"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, kHead + "still listed"));
  log->Flush();
  testing_support::PumpFor(50);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, failed), 1);
}

TEST_F(KestraneCaptureTest, AtTheLimitReadingPausesWhileSendingGoesOnAndClearResumesIt) {
  ui::LineBudget budget(kLimit);
  TestPeer peer = Connect(Listen());
  const std::string sent = Flood(20 * kMiB);
  ASSERT_TRUE(Offer(peer, sent, [&] { return Listed(IDC_LOG_LIST, kPausedLine); }));

  // Paused: the connection stays, and what was not read waits in the kernel and at the peer.
  ASSERT_TRUE(Offer(peer, sent, [&] {
    testing_support::PumpFor(20);
    return true;
  }));
  const std::size_t listed = ListedBytes();
  testing_support::PumpFor(200);
  EXPECT_EQ(ListedBytes(), listed) << "read while paused";
  EXPECT_LT(listed, sent.size());
  EXPECT_GE(budget.Used(), kLimit);
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 1);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, kPausedLine), 1);

  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, "still sending");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(13), "still sending");

  ChooseFromMenu(IDC_RECV_LIST, QStringLiteral("Clear"));
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0);
  EXPECT_TRUE(Listed(IDC_LOG_LIST, kResumedLine));
  ASSERT_TRUE(Offer(peer, sent, [&] { return m_offered == sent.size() && listed + ListedBytes() == sent.size(); }));
  testing_support::PumpFor(100);
  EXPECT_EQ(listed + ListedBytes(), sent.size());
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, kPausedLine), 1);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, kResumedLine), 1);
}

TEST_F(KestraneCaptureTest, APeersCloseWhilePausedComesAfterItsWaitingData) {
  ui::LineBudget budget(kLimit);
  TestPeer peer = Connect(Listen());
  // Just over the limit: what is left after the pause fits in the kernel's buffers.
  const std::string sent = Flood(17 * kMiB);
  ASSERT_TRUE(Offer(peer, sent, [&] { return m_offered == sent.size() && Listed(IDC_LOG_LIST, kPausedLine); }));
  peer.Close();
  testing_support::PumpFor(200);
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 1) << "the close was seen before the data waiting ahead of it";
  const std::size_t listed = ListedBytes();
  EXPECT_LT(listed, sent.size());

  ChooseFromMenu(IDC_RECV_LIST, QStringLiteral("Clear"));
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!", 10000));
  EXPECT_EQ(listed + ListedBytes(), sent.size());
  EXPECT_EQ(driver.Count(IDC_CLIENT_LIST), 0);
}

// Storing fails well below the limit (as when the system's memory runs out): the line waits aside
// with reading paused, is written to the file as it came, and is listed once storing works again.
TEST_F(KestraneCaptureTest, ALineThatCannotBeStoredWaitsAsideWithReadingPausedUntilItFits) {
  const std::string path = m_folder.filePath("aside.log").toStdString();
  std::string reason;
  auto log = ui::LogFile::Open(path, reason);
  ASSERT_TRUE(log) << reason;
  ui::LineBudget budget(kLimit);
  TestPeer peer = Connect(Listen());
  ASSERT_TRUE(peer.SendAll("line 1"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, kHead + "line 1"));

  // The first copy aside fails as well: memory held back for it makes room.
  testing_support::FailLineStores(true, 1);
  struct StoresWorkAgain {
    ~StoresWorkAgain() { testing_support::FailLineStores(false); }
  } storesWorkAgain;
  ASSERT_TRUE(peer.SendAll("line 2"));
  ASSERT_TRUE(WaitFor("reading paused", [&] { return budget.Paused(); }));
  ASSERT_TRUE(peer.SendAll("line 3"));
  testing_support::PumpFor(300);  // storing is tried again meanwhile, and fails
  EXPECT_EQ(driver.UntimedLines(IDC_RECV_LIST), std::vector<std::string>{kHead + "line 1"});
  log->Flush();
  EXPECT_TRUE(WaitFor("the paused line in the file", [&] {
    const std::vector<std::string> lines = Untimed(FileLines(path));
    return !lines.empty() && lines.back() == kPausedLine;
  })) << "the line that waits is in the file already, the paused line after it";

  testing_support::FailLineStores(false);
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, kHead + "line 3"));
  EXPECT_EQ(driver.UntimedLines(IDC_RECV_LIST), (std::vector<std::string>{kHead + "line 1", kHead + "line 2", kHead + "line 3"}));
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, kPausedLine), 1);
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, kResumedLine), 1);
  EXPECT_FALSE(budget.Paused());
  log.reset();
  const std::vector<std::string> lines = Untimed(FileLines(path));
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{kHead + "line 1", kHead + "line 2", kPausedLine, kResumedLine, kHead + "line 3"}));
}

TEST_F(KestraneCaptureTest, OnlyTheMessageListsOfferClearAfterASeparator) {
  for (const int id : {IDC_RECV_LIST, IDC_LOG_LIST, IDC_CLIENT_LIST}) {
    QStringList items;
    for (QAction* action : List(id).Commands().Menu()->actions()) {
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QStringList expected = {"Copy", "Copy All", "Save As\u2026"};
    if (id != IDC_CLIENT_LIST) expected << "Show Message\u2026";
    if (id == IDC_RECV_LIST)
      expected << "-" << "Show as Hex" << "Split Into Messages" << "-" << "Reply Automatically" << "Edit Replies\u2026";
    expected << "-" << (id == IDC_CLIENT_LIST ? QStringList{"Disconnect", "Reset"} : QStringList{"Clear"});
    if (id == IDC_LOG_LIST) expected << "-" << "Use TLS" << "TLS Settings\u2026";
    EXPECT_EQ(items, expected) << id;
  }
  const CString line(u"to be cleared");
  SendMessageW(driver.Item(IDC_LOG_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
  ChooseFromMenu(IDC_LOG_LIST, QStringLiteral("Clear"));
  EXPECT_EQ(driver.Count(IDC_LOG_LIST), 0);
}

}  // namespace
