// Dorvel as a TLS client: a server whose certificate a test CA issued goes through without a
// word; one that cannot be verified is trusted only on the user's Yes (kept for that server), or
// never while reconnecting by itself; and only the application's bytes are listed.
#include <sys/stat.h>

#include "client/DorvelApp.h"
#include "client/TrustedCertificates.h"
#include "platform/net/TlsSettings.h"
#include "platform/ui/TlsChoices.h"
#include "tests/integration/client/DorvelFixture.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/TlsTestPeer.h"
#include "tests/support/Waits.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Runs the dialog against a TLS peer played by the test and checks both ends: what the peer
// receives, and what the log, the message boxes and the received list show. A test sets the run's
// options, connects, lets the peer take its side of the handshake, then waits for a log line
// before it checks counts. The certificates, the message-box answers and the run's folders are
// shared through the fixture, so a second connection in one test sees the log lines, boxes and
// trusted certificate left by the first.
class DorvelTlsTest : public DorvelTest {
 protected:
  // Connects with the run's options and returns the server's end, its handshake under way.
  TlsTestPeer ConnectWith(std::vector<std::string> options, const CertificateFiles& certificate) {
    // The options must be in place before the connection starts, since they decide whether it
    // speaks TLS at all.
    folders.NextRun(DorvelResources().commandLine, std::move(options));
    return TlsTestPeer::Server(ConnectToServer(), certificate);
  }
  // The log's line once the handshake is through with this certificate, as Dorvel words it.
  static std::string AgreedLine(const TlsTestPeer& peer, const std::string& certificateFile, const std::string& issuer) {
    // The summary reads "S, SHA-256 F"; the issuer goes between the two parts, giving "certificate
    // S, issued by I, SHA-256 F". A summary without that separator would make the last substr
    // throw std::out_of_range.
    const std::string summary = CertificateSummary(certificateFile);
    const std::string subject = summary.substr(0, summary.find(", SHA-256 "));
    return "TLS 1.3, " + peer.Cipher() + "; certificate " + subject + ", issued by " + issuer +
           summary.substr(summary.find(", SHA-256 "));
  }
  // Answers each box as given, recording it as the driver does.
  void AnswerBoxes(int answer) {
    // The answer is captured by value because the handler runs after this method has returned.
    // Without the push the tests' counts and BoxTexts() would miss the box.
    testing_support::SetMessageBoxHandler([this, answer](const testing_support::MessageBoxRecord& box) {
      driver.boxes.push_back(box);
      return answer;
    });
  }

  // Must stay the first of these members: the initializers of the next two call it, and members
  // are initialized in the order they are declared.
  TestCertificates certificates;
  CertificateFiles trusted = certificates.Issue("server.test", "DNS:server.test,IP:127.0.0.1");
  CertificateFiles selfSigned = certificates.Issue("localhost", "DNS:localhost,IP:127.0.0.1", true);
  SendFieldFolders folders;
};

}  // namespace

TEST_F(DorvelTlsTest, AServerOfTheTrustedCaIsNamedAndCarriesTextBothWaysWithoutABox) {
  // Counts across both rounds, as the log keeps the first round's lines: 1 is expected, then 2.
  int connections = 0;
  for (const std::vector<std::string>& named :
       {std::vector<std::string>{}, std::vector<std::string>{"--tls-server-name", "server.test"}}) {
    SCOPED_TRACE(named.empty() ? "the address" : "a server name");
    std::vector<std::string> options{"--tls", "--tls-ca", certificates.CaFile()};
    options.insert(options.end(), named.begin(), named.end());
    TlsTestPeer peer = ConnectWith(options, trusted);
    ASSERT_TRUE(peer.Handshake()) << peer.Problem();
    // Waiting here first matters: the count below is taken at once, without waiting.
    ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, AgreedLine(peer, trusted.certificate, "CN=Test CA")));
    EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, "Connect server successfully!"), ++connections);

    ASSERT_TRUE(peer.SendAll("hello"));
    ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Server message: hello"));
    driver.Type(IDC_SEND_TEXT, "hi there");
    driver.Click(IDC_SEND);
    EXPECT_EQ(peer.WaitToReceive(8), "hi there");
    // Five is the length of "hello", not of the longer TLS record that carried it. The second
    // round expects 5 again, so the count starts anew with a connection.
    EXPECT_EQ(dialog.m_clientSocket.m_counts.bytesReceived, 5u);
    EXPECT_THAT(driver.boxes, IsEmpty());

    driver.Click(IDC_CONNECT);  // Disconnect: close_notify, then the FIN
    EXPECT_EQ(peer.WaitForEnd(), TlsTestPeer::End::CloseNotify);
  }
}

TEST_F(DorvelTlsTest, ACertificateForAnotherNameAsksAndNoClosesTheConnection) {
  AnswerBoxes(IDNO);
  TlsTestPeer peer = ConnectWith({"--tls", "--tls-ca", certificates.CaFile(), "--tls-server-name", "elsewhere.test"},
                                 trusted);
  // The result is not asserted, because the client's refusal may cut the handshake short.
  peer.Handshake();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "The certificate was not trusted: connection closed."));
  ASSERT_EQ(driver.boxes.size(), 1u);
  const std::string box = driver.BoxTexts()[0];
  EXPECT_THAT(box, HasSubstr("hostname mismatch"));
  // Adding 8 steps over "SHA-256 " itself, leaving just the fingerprint to look for.
  EXPECT_THAT(box, HasSubstr("SHA-256 " + CertificateSummary(trusted.certificate).substr(
                                              CertificateSummary(trusted.certificate).find("SHA-256 ") + 8)));
  // The question names the address and port connected to, not the name given in the options.
  EXPECT_THAT(box, HasSubstr("Trust this certificate for 127.0.0.1:" + std::to_string(server.Port()) + "?"));
  // The low four bits of the type hold the choice of buttons; the mask drops the icon and other
  // flags.
  EXPECT_EQ(driver.boxes[0].type & 0x0F, MB_YESNO);
  EXPECT_NE(peer.WaitForEnd(), TlsTestPeer::End::Open);
  EXPECT_TRUE(ButtonReads("Connect"));
}

TEST_F(DorvelTlsTest, ASelfSignedCertificateTrustedOnceIsKeptForThatServerAndAskedAgainWhenItChanges) {
  AnswerBoxes(IDYES);
  TlsTestPeer first = ConnectWith({"--tls"}, selfSigned);
  ASSERT_TRUE(first.Handshake()) << first.Problem();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, AgreedLine(first, selfSigned.certificate, "CN=localhost")));
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_THAT(driver.BoxTexts()[0], HasSubstr("self-signed certificate"));
  // Made without a path, so it names the default file, where the answer Yes has just been stored.
  const CTrustedCertificates file;
  struct stat status {};
  ASSERT_EQ(::stat(file.Path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The connection goes on: what is sent arrives.
  driver.Type(IDC_SEND_TEXT, "after yes");
  driver.Click(IDC_SEND);
  EXPECT_EQ(first.WaitToReceive(9), "after yes");
  driver.Click(IDC_CONNECT);
  first.WaitForEnd();

  TlsTestPeer second = ConnectWith({"--tls"}, selfSigned);
  ASSERT_TRUE(second.Handshake()) << second.Problem();
  // The first connection already logged the same text, so WaitForLine would succeed at once; a
  // count of 2 proves the new line.
  ASSERT_TRUE(testing_support::WaitFor("the second agreed line", [&] {
    return driver.CountLines(IDC_LOG_LIST, AgreedLine(second, selfSigned.certificate, "CN=localhost")) == 2;
  }));
  EXPECT_EQ(driver.boxes.size(), 1u) << "asked again for a certificate already trusted";
  driver.Click(IDC_CONNECT);
  second.WaitForEnd();

  // Same names and addresses, but a newly issued certificate has another fingerprint, so the
  // stored one no longer matches.
  const CertificateFiles changed = certificates.Issue("localhost", "DNS:localhost,IP:127.0.0.1", true);
  TlsTestPeer third = ConnectWith({"--tls"}, changed);
  ASSERT_TRUE(third.Handshake()) << third.Problem();
  // One box from the first connection and one for the changed certificate.
  EXPECT_TRUE(testing_support::WaitFor("a box for the changed certificate", [&] { return driver.boxes.size() == 2; }));
}

TEST_F(DorvelTlsTest, ReconnectingByItselfAnUntrustedCertificateIsRefusedInTheLogWithoutABox) {
  // ConnectWith is not used because the reconnect settings have to be loaded between setting the
  // options and connecting.
  folders.NextRun(DorvelResources().commandLine, {"--tls", "--reconnect"});
  dialog.m_reconnect.Load();
  // Puts the socket in the state of an attempt the user did not start, where a failure goes to the
  // log.
  dialog.m_clientSocket.m_bFailureBox = FALSE;
  TlsTestPeer peer = TlsTestPeer::Server(ConnectToServer(), selfSigned);
  peer.Handshake();
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST,
                                 "The server's certificate is not trusted: self-signed certificate. Connection closed."));
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Reconnecting in 1 s."));
  EXPECT_THAT(driver.boxes, IsEmpty());
  driver.Click(IDC_CONNECT);
}

TEST_F(DorvelTlsTest, TextSentBeforeTheHandshakeEndsWaitsThenArrivesAndAServerEndWithoutCloseNotifyIsSaid) {
  TlsTestPeer peer = ConnectWith({"--tls", "--tls-ca", certificates.CaFile()}, trusted);
  driver.Type(IDC_SEND_TEXT, "early");
  driver.Click(IDC_SEND);
  // The peer has not yet taken its part in the handshake, so the 5 bytes of "early" can only
  // queue.
  EXPECT_EQ(dialog.m_clientSocket.BytesWaiting(), 5u);
  ASSERT_TRUE(peer.Handshake()) << peer.Problem();
  EXPECT_EQ(peer.WaitToReceive(5), "early");

  // The stream ends without the TLS alert that marks a deliberate end, so the client cannot tell
  // it from a cut connection and says so.
  peer.CloseWithoutNotify();
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "The server closed without TLS close_notify."));
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Close client socket successfully!"));
}

TEST_F(DorvelTlsTest, AFailedHandshakeIsLoggedAndTheButtonComesBack) {
  folders.NextRun(DorvelResources().commandLine, {"--tls"});
  // A plain peer, not a TLS one: its text arrives where the client expects a TLS handshake record.
  TestPeer plain = ConnectToServer();
  ASSERT_TRUE(plain.SendAll("SSH-2.0-OpenSSH_9.2\r\n"));
  EXPECT_TRUE(testing_support::WaitFor("the failure line", [&] {
    // Matches the beginning only, as the reason after it is the TLS library's wording.
    for (const std::string& line : driver.UntimedLines(IDC_LOG_LIST))
      if (line.rfind("TLS handshake failed: ", 0) == 0) return true;
    return false;
  }));
  EXPECT_TRUE(ButtonReads("Connect"));
  // The peer's text must not be listed as a message, though it did arrive.
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0);
}

TEST_F(DorvelTlsTest, TheLogMenuOffersTlsBeforeReconnectAndRemembersTheChoice) {
  const std::vector<std::string> items = testing_support::ContextMenuItems(driver.Item(IDC_LOG_LIST));
  // Guards the next check: stepping back five from the end of a shorter list is undefined.
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(items.end() - 5, items.end()),
            (std::vector<std::string>{"-", "Use TLS", "TLS Settings\u2026", "-", "Reconnect Automatically"}));
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_LOG_LIST), {"Use TLS"}));
  ASSERT_TRUE(testing_support::WaitFor("the choice", [] { return CurrentTlsSettings().useTls; }));
  folders.NextRun();
  EXPECT_TRUE(CurrentTlsSettings().useTls) << "not remembered";
  // An option holds for its run only.
  folders.NextRun(DorvelResources().commandLine, {"--tls-no-verify"});
  EXPECT_FALSE(CurrentTlsSettings().verify);
  // With no options the setting is on again, so the option of the run before was not saved.
  folders.NextRun(DorvelResources().commandLine, {});
  EXPECT_TRUE(CurrentTlsSettings().verify);
}

TEST_F(DorvelTlsTest, TheSettingsDialogShowsItsFieldsAndRefusesAFileWithItsReason) {
  // Declared outside the handler, which fills it by reference when the dialog opens; fields no
  // longer empty is the sign that it ran.
  testing_support::TlsSettingsAnswer shown;
  testing_support::SetTlsSettingsHandler([&](const testing_support::TlsSettingsAnswer& dialogShows) {
    shown = dialogShows;
    testing_support::TlsSettingsAnswer answer;
    answer.fields = {{"CA file", "/nonexistent/ca.pem"}};
    return answer;
  });
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_LOG_LIST), {"TLS Settings\u2026"}));
  ASSERT_TRUE(testing_support::WaitFor("the dialog", [&] { return !shown.fields.empty(); }));
  EXPECT_EQ(shown.fields.size(), 4u);
  for (const char* name : {"Server name", "CA file", "Certificate file", "Key file"}) EXPECT_EQ(shown.fields.count(name), 1u) << name;
  // Compares the whole map, so a second check box would fail it too.
  EXPECT_EQ(shown.checks, (std::map<std::string, bool>{{"Verify the server's certificate", true}}));
  ASSERT_TRUE(testing_support::WaitFor("the refusal", [&] { return driver.boxes.size() == 1; }));
  EXPECT_EQ(driver.BoxTexts()[0], "cannot read /nonexistent/ca.pem: No such file or directory");
  EXPECT_EQ(CurrentTlsSettings().caFile, "") << "a refused file was kept";

  testing_support::SetTlsSettingsHandler([&](const testing_support::TlsSettingsAnswer&) {
    testing_support::TlsSettingsAnswer answer;
    answer.fields = {{"CA file", certificates.CaFile()}, {"Server name", "server.test"}};
    // The opposite of the default seen above, so finding it off later proves the answer was
    // applied.
    answer.checks = {{"Verify the server's certificate", false}};
    return answer;
  });
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_LOG_LIST), {"TLS Settings\u2026"}));
  ASSERT_TRUE(testing_support::WaitFor("the choice", [&] { return CurrentTlsSettings().caFile == certificates.CaFile(); }));
  EXPECT_EQ(CurrentTlsSettings().serverName, "server.test");
  EXPECT_FALSE(CurrentTlsSettings().verify);
  // The handler reaches into this test's fixture, so it is removed before the fixture goes.
  testing_support::SetTlsSettingsHandler(nullptr);
}
