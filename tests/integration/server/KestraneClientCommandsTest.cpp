// Connected Clients as a list of connections in hand: Disconnect and Reset from its menu (and
// Delete), several clients selected for Send and Copy, and each entry's counts in its tip.
#include <QClipboard>
#include <QGuiApplication>
#include <cctype>

#include "server/KestraneMessages.h"
#include "shared/ConnectionCounts.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/TimeOfDay.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::RowClick;

namespace {

// Adds to the shared window fixture a way to reach list rows by client number. Each click reads
// the list again to find its row, so a number stays usable after other entries have gone and the
// indexes have moved.
class KestraneClientCommandsTest : public KestraneTest {
 protected:
  HWND Clients() const { return driver.Item(IDC_CLIENT_LIST); }
  // The index of the entry of that client number.
  int EntryOf(int clientId) const {
    // The colon and space are part of the prefix so that client 1 does not also match "10: " or
    // "12: ".
    const std::string prefix = std::to_string(clientId) + ": ";
    const std::vector<std::string> entries = driver.Lines(IDC_CLIENT_LIST);
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    // The failure is recorded but the test runs on, and Click then hands -1 to ClickListRow, which
    // takes it as a spot below the entries.
    ADD_FAILURE() << "no entry of client " << clientId;
    return -1;
  }
  void Click(int clientId, RowClick how = RowClick::Plain) {
    testing_support::ClickListRow(Clients(), EntryOf(clientId), how);
  }
  // Escape is pressed only while a menu is open, so that it cannot reach the dialog itself.
  void CloseMenu() {
    if (testing_support::MenuOpen()) testing_support::PressKey(dialog.m_hWnd, testing_support::Key::Escape);
  }
};

}  // namespace

TEST_F(KestraneClientCommandsTest, DisconnectEndsInOrderAndResetResetsEachLikeAPeerClose) {
  const std::uint16_t port = Listen();
  struct Case {
    const char* item;
    bool reset;
  };
  // Both rounds run in the same window, so this follows the server's numbering: client 1 is
  // disconnected, client 2 is reset.
  int clientId = 0;
  for (const Case& c : {Case{"Disconnect", false}, Case{"Reset", true}}) {
    SCOPED_TRACE(c.item);
    TestPeer peer = Connect(port);
    ++clientId;
    const std::string before = "before " + std::to_string(clientId);
    ASSERT_TRUE(peer.SendAll(before));
    // The server must have read these bytes before the connection ends; otherwise the check that
    // the row stays listed could fail by timing alone.
    ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client" + std::to_string(clientId) + " message: " + before));
    Click(clientId);
    // Only the orderly end is tried with bytes still unread. A TCP reset may make the peer lose
    // what it has not read yet, so no delivery could be expected there.
    if (!c.reset) {
      // Sent but not yet read by the peer when the connection ends: it still arrives, before the end.
      driver.Type(IDC_SEND_TEXT, std::string(6000, 'z'));
      driver.Click(IDC_SEND);
    }
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(Clients(), {c.item}));

    if (c.reset) {
      // The peer is drained on every pass because an end or a reset shows only when its socket is
      // read. ResetByPeer then tells the two endings apart.
      testing_support::PumpUntil([&] { peer.Drain(); return peer.PeerClosed(); });
      EXPECT_TRUE(peer.ResetByPeer()) << "the peer's read did not fail with a reset";
    } else {
      EXPECT_EQ(peer.WaitToReceive(6000), std::string(6000, 'z'));
      EXPECT_TRUE(peer.PeerClosed()) << "no end of stream after the bytes";
      EXPECT_FALSE(peer.ResetByPeer());
    }
    const std::string gone = "Client" + std::to_string(clientId) + " disconnected!";
    EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, gone));
    EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), IsEmpty());
    // Nothing the peer sends afterwards is read; what it sent before stays listed.
    peer.SendAll("after");
    // That nothing more happens cannot be waited for, so messages are pumped for a fixed time, in
    // which a second "disconnected!" line or a late read would show up.
    testing_support::PumpFor(100);
    EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, gone), 1);
    EXPECT_EQ(driver.CountLines(IDC_RECV_LIST, "Client" + std::to_string(clientId) + " message: after"), 0);
    EXPECT_EQ(driver.CountLines(IDC_RECV_LIST, "Client" + std::to_string(clientId) + " message: " + before), 1);
  }
  // The numbers of connections ended here are not given out again.
  TestPeer next = Connect(port);
  // The list is empty after the two rounds, yet the next connection gets 3 and not 1.
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("3: Client3 IP: 127.0.0.1"));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneClientCommandsTest, RightClickPicksTheEntryAndDeleteDisconnectsEverySelectedOne) {
  const std::uint16_t port = Listen();
  std::vector<TestPeer> peers;
  for (int i = 0; i < 3; ++i) peers.push_back(Connect(port));

  EXPECT_FALSE(testing_support::ContextMenuItemEnabled(Clients(), "Disconnect")) << "nothing selected";
  EXPECT_FALSE(testing_support::ContextMenuItemEnabled(Clients(), "Reset")) << "nothing selected";
  EXPECT_THAT(testing_support::ContextMenuItems(Clients()),
              ElementsAre("Copy", "Copy All", "Save As\u2026", "-", "Disconnect", "Reset"));

  Click(1);
  Click(2, RowClick::Right);  // not selected: it becomes the only one
  CloseMenu();
  // The count alone would also be 1 if the right click had left client 1 selected, so the row is
  // checked as well.
  EXPECT_EQ(dialog.m_clientList.GetSelCount(), 1);
  EXPECT_EQ(dialog.m_clientList.GetCurSel(), EntryOf(2));

  Click(3, RowClick::Control);
  Click(3, RowClick::Right);  // selected already: the selection stays
  // CloseMenu does nothing when no menu is open, so without this check the selection could stay at
  // two merely because the right click never took effect.
  EXPECT_TRUE(testing_support::MenuOpen());
  CloseMenu();
  EXPECT_EQ(dialog.m_clientList.GetSelCount(), 2);

  // The key goes to the dialog's handle and not to the list's, so the list needs the focus for
  // Delete to act on its selected entries.
  testing_support::Focus(Clients());
  testing_support::PressKey(dialog.m_hWnd, testing_support::Key::Delete);
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client2 disconnected!"));
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client3 disconnected!"));
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 127.0.0.1"));
  // Indexes 1 and 2 are clients 2 and 3. Delete has to end them as Disconnect does, with an end of
  // stream and no reset.
  for (std::size_t i : {1u, 2u}) {
    testing_support::PumpUntil([&] { peers[i].Drain(); return peers[i].PeerClosed(); });
    EXPECT_TRUE(peers[i].PeerClosed() && !peers[i].ResetByPeer()) << "peer " << i + 1;
  }

  // A right click below the entries leaves nothing selected for the menu to act on.
  Click(1);
  testing_support::ClickListRow(Clients(), -1, RowClick::Right);
  CloseMenu();
  EXPECT_EQ(dialog.m_clientList.GetSelCount(), 0);
  testing_support::PressKey(dialog.m_hWnd, testing_support::Key::Delete);
  // Gives a mistaken disconnect of client 1 the time to reach the list before it is compared.
  testing_support::PumpFor(50);
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 127.0.0.1"));
  EXPECT_THAT(driver.boxes, IsEmpty());
}

TEST_F(KestraneClientCommandsTest, SendGoesOnceToEachSelectedClientAndCopyTakesEveryEntry) {
  const std::uint16_t port = Listen();
  std::vector<TestPeer> peers;
  for (int i = 0; i < 3; ++i) peers.push_back(Connect(port));
  Click(1);
  Click(3, RowClick::Control);
  driver.Type(IDC_SEND_TEXT, "to both");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peers[0].WaitToReceive(7), "to both");
  EXPECT_EQ(peers[2].WaitToReceive(7), "to both");
  // Looked at only after clients 1 and 3 have their bytes, when a stray send from the same click
  // would have been made too.
  peers[1].Drain();
  EXPECT_EQ(peers[1].Received(), "");
  EXPECT_THAT(driver.boxes, IsEmpty());
  EXPECT_EQ(dialog.m_clientList.GetSelCount(), 2) << "the selection stays for the next Send";

  // Emptied first, so that the text compared below can only come from this Copy.
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(Clients(), {"Copy"}));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1: Client1 IP: 127.0.0.1\n3: Client3 IP: 127.0.0.1");

  // Shift+click takes the run between; Send still goes once to each.
  Click(1);
  // The plain click on 1 drops the old selection and starts the run, and Shift extends it over 2
  // to 3. The send field is not typed again: its text outlasts a Send.
  Click(3, RowClick::Shift);
  driver.Click(IDC_SEND);
  EXPECT_EQ(peers[1].WaitToReceive(7), "to both");
  // Received bytes add up over the test: 7 from the first Send and 7 from this one make 14, while
  // client 2 was left out the first time and has only 7.
  EXPECT_EQ(peers[0].WaitToReceive(14), "to bothto both");
  EXPECT_EQ(peers[2].WaitToReceive(14), "to bothto both");
}

TEST_F(KestraneClientCommandsTest, EntryTipGivesTheCountsOfAKnownExchange) {
  TestPeer peer = Connect(Listen());
  const std::string first = testing_support::ListRowDescription(Clients(), 0);
  const std::string counts = "Received 0 bytes in 0 reads. Sent 0 bytes in 0 sends. ";
  ASSERT_EQ(first.substr(0, counts.size()), counts);
  // The time of connecting cannot be known beforehand, so it is cut from the first tip and reused
  // in the later expectations, which also shows that traffic does not change it.
  const std::string connectedAt = first.substr(counts.size());
  // "Connected at HH:MM:SS."
  ASSERT_EQ(connectedAt.size(), 22u) << connectedAt;
  EXPECT_EQ(connectedAt.substr(0, 13), "Connected at ");
  // "Connected at " fills indexes 0 to 12, so the hour is at 13 and 14, the minute at 16 and 17
  // and the second at 19 and 20. The colons at 15 and 18 and the full stop at 21 make up the 22
  // characters.
  for (const std::size_t digit : {13u, 14u, 16u, 17u, 19u, 20u})
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(connectedAt[digit]))) << connectedAt;
  EXPECT_EQ(std::string({connectedAt[15], connectedAt[18], connectedAt[21]}), "::.");

  ASSERT_TRUE(peer.SendAll("x"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: x"));
  Click(1);
  driver.Type(IDC_SEND_TEXT, "hello");
  driver.Click(IDC_SEND);
  ASSERT_EQ(peer.WaitToReceive(5), "hello");
  EXPECT_EQ(testing_support::ListRowDescription(Clients(), 0),
            "Received 1 byte in 1 read. Sent 5 bytes in 1 send. " + connectedAt);

  // Sent only after "x" was listed, so TCP cannot merge the two into one read: 1 + 2 bytes make 3
  // in 2 reads. The field still holds "hello", so the second click brings the sent count to 10
  // bytes in 2 sends.
  ASSERT_TRUE(peer.SendAll("yz"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: yz"));
  driver.Click(IDC_SEND);
  ASSERT_EQ(peer.WaitToReceive(10), "hellohello");
  const std::string later = "Received 3 bytes in 2 reads. Sent 10 bytes in 2 sends. " + connectedAt;
  EXPECT_EQ(testing_support::ListRowDescription(Clients(), 0), later);
  EXPECT_EQ(testing_support::ListRowToolTip(Clients(), 0), later) << "the tooltip is the same text";
}

TEST(ConnectionCountsText, CountsTakeTheSingularForOne) {
  struct Row {
    ConnectionCounts counts;
    const char* text;
  };
  // The first row has the singular in all four places and a time that needs leading zeros. The
  // second has the largest unsigned 64-bit number, which a signed conversion would spoil, and a
  // zero, which takes the plural.
  const Row rows[] = {
      {{1, 1, 1, 1, TimeOfDay(9, 5, 7)}, "Received 1 byte in 1 read. Sent 1 byte in 1 send. Connected at 09:05:07."},
      {{18446744073709551615u, 2, 0, 10, TimeOfDay(23, 59, 59)},
       "Received 18446744073709551615 bytes in 2 reads. Sent 0 bytes in 10 sends. Connected at 23:59:59."},
  };
  for (const Row& row : rows) EXPECT_EQ(ToUtf8(FormatConnectionCounts(row.counts).view()), row.text);
}

TEST_F(KestraneClientCommandsTest, AnEntryIsKnownByTheNumberItCarriesNotByItsText) {
  const std::uint16_t port = Listen();
  TestPeer peer = Connect(port);
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "1: Client1 IP: 127.0.0.1 connected!"));
  // An entry that reads like client 1's but stands for no connection; it sorts first.
  CString lookalike(u"1: Client1 IP: 0.0.0.0");
  // SendMessageW returns only after the window has handled the message, so the address of a local
  // string is good for the whole call.
  SendMessageW(dialog.m_hWnd, WM_ADD_CLIENT, reinterpret_cast<WPARAM>(&lookalike), 0);
  ASSERT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 0.0.0.0", "1: Client1 IP: 127.0.0.1"));

  // Chosen by row, since EntryOf could not tell the two apart: both begin with "1: ". The
  // look-alike is row 0 because its address starts with 0, which sorts before 1.
  testing_support::ClickListRow(Clients(), 0);
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(Clients(), {"Disconnect"}));
  testing_support::PumpFor(100);
  peer.Drain();
  EXPECT_FALSE(peer.PeerClosed()) << "Disconnect on the look-alike ended client 1";
  EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Client1 disconnected!"), 0);

  // Client 1's close takes its own entry alone.
  peer.Close();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  // Had the entry been looked up by its "1: Client1" text, the look-alike in front would have gone
  // instead.
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ElementsAre("1: Client1 IP: 0.0.0.0"));
}
