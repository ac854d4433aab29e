// Saved messages in Dorvel: one goes to the server by its key with its own choices, and without a
// connection nothing goes and nothing is said, as with Send.
#include "client/DorvelApp.h"
#include "platform/testing/Testing.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/Waits.h"

using ::testing::IsEmpty;

namespace {

// Before the window: it reads the saved messages as it opens.
struct FreshFolders {
  SendFieldFolders folders;
};

}  // namespace

class DorvelSavedMessagesTest : public FreshFolders, public DorvelTest {
 protected:
  void TearDown() override { testing_support::SetMessageNameHandler(nullptr); }

  void Save(const std::string& text, const std::string& name, const std::vector<std::string>& options) {
    folders.NextRun(DorvelResources().commandLine, options);
    driver.Type(IDC_SEND_TEXT, text);
    bool asked = false;
    testing_support::SetMessageNameHandler([&](const std::string&) {
      asked = true;
      return name;
    });
    ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_SEND_TEXT), {"Save Message\u2026"}));
    ASSERT_TRUE(testing_support::WaitFor("the name to be asked", [&] { return asked; }));
  }
};

TEST_F(DorvelSavedMessagesTest, AltOneSendsTheMessageToTheServerAndNothingWithoutAConnection) {
  Save("PING\\r\\n", "ping", {"--escapes"});
  folders.NextRun();
  driver.Type(IDC_SEND_TEXT, "other");

  testing_support::PressAltDigit(dialog.m_hWnd, 1);
  testing_support::PumpFor(50);
  EXPECT_THAT(driver.boxes, IsEmpty()) << "not connected: quietly nothing, as Send";

  TestPeer server = ConnectToServer();
  testing_support::PressAltDigit(dialog.m_hWnd, 1);
  EXPECT_EQ(server.WaitToReceive(6), "PING\r\n");
  EXPECT_EQ(driver.Text(IDC_SEND_TEXT), "other");
  EXPECT_THAT(driver.boxes, IsEmpty());
}
