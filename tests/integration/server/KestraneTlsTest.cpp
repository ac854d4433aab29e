// Kestrane as a TLS server: certificates from a test CA made here or its own self-signed one, the
// negotiated lines, clients' certificates, and each way a TLS connection ends, with only the
// application's bytes listed and counted.
#include <sys/socket.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/net/ConnectionTap.h"
#include "platform/net/Reactor.h"
#include "platform/net/TlsSettings.h"
#include "platform/ui/TlsChoices.h"
#include "server/KestraneApp.h"
#include "server/ListenTls.h"
#include "tests/integration/server/KestraneFixture.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/TlsTestPeer.h"
#include "tests/support/Waits.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Runs Kestrane as a TLS server and talks to it over real sockets from the same test. The fixture
// issues a server certificate from a test CA; a test sets the run's options, listens, connects a
// peer and drives its handshake itself, so it can also act before or instead of it. Outcomes are
// read from the dialog's log, receive and client lists, from how the peer saw the connection end,
// and from the connection's own counters. Waiting for a line in a list pumps the loop, so those
// waits also let the server side catch up between steps.
class KestraneTlsTest : public KestraneTest {
 protected:
  // The run's options, then Listen.
  std::uint16_t ListenWith(std::vector<std::string> options) {
    // The options have to be in place before Listen, which is the step meant to act on them. A
    // test may call this twice to stand for a further run.
    folders.NextRun(KestraneResources().commandLine, std::move(options));
    return Listen();
  }
  std::uint16_t ListenWithTestCertificate() {
    return ListenWith({"--tls", "--tls-cert", server.certificate, "--tls-key", server.key});
  }
  // A TLS client, listed; its handshake is left to the test.
  TlsTestPeer ConnectTls(std::uint16_t port, const CertificateFiles* own = nullptr) {
    // With own left null the client has no certificate to offer, which the client-certificate test
    // relies on for its second peer. The name checked is one that the fixture's server certificate
    // carries.
    return TlsTestPeer::Client(Connect(port), certificates.CaFile(), "localhost", own);
  }

  TestCertificates certificates;
  // Must stay declared after certificates: members are initialised in declaration order, and this
  // initialiser already calls Issue on it.
  CertificateFiles server = certificates.Issue("localhost", "DNS:localhost,IP:127.0.0.1");
  SendFieldFolders folders;
};

}  // namespace

TEST_F(KestraneTlsTest, HandshakeWithATestCaCarriesTextBothWaysAndCountsOnlyTheApplicationsBytes) {
  const std::uint16_t port = ListenWithTestCertificate();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "TLS certificate: " + CertificateSummary(server.certificate) + "."));
  EXPECT_THAT(CertificateSummary(server.certificate), StartsWith("CN=localhost, SHA-256 "));

  TlsTestPeer peer = ConnectTls(port);
  ASSERT_TRUE(peer.Handshake()) << peer.Problem();
  // The cipher is taken from the peer, so the expected line follows whatever the two sides agreed
  // on; only the protocol version is fixed.
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1: TLS 1.3, " + peer.Cipher() + "."));

  ASSERT_TRUE(peer.SendAll("hello"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: hello"));
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, "back to you");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(11), "back to you");

  const CClientSocket* connection = dialog.m_listenSocket.FindConnection(1);
  ASSERT_NE(connection, nullptr);
  // "hello" is 5 bytes and "back to you" is 11. Counting handshake messages or record overhead
  // would make both numbers larger.
  EXPECT_EQ(connection->m_counts.bytesReceived, 5u);
  EXPECT_EQ(connection->m_counts.bytesSent, 11u);
  EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(KestraneTlsTest, WithoutFilesItMakesItsOwnCertificateOnceAndKeepsItPrivate) {
  const std::uint16_t port = ListenWith({"--tls"});
  const std::string folder = SelfSignedFolder();
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also holds. What remains must be owner-only
  // access: 0700 for the folder, 0600 for the key in it.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folder + "/key.pem").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::string summary = CertificateSummary(folder + "/certificate.pem");
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "TLS certificate: " + summary + "."));

  // It names localhost and 127.0.0.1: a client checking either against it as its only trust
  // gets through.
  for (const std::string name : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(name);
    // The server's own certificate takes the place of the CA file here, since no CA signed it.
    TlsTestPeer peer = TlsTestPeer::Client(Connect(port), folder + "/certificate.pem", name);
    EXPECT_TRUE(peer.Handshake()) << peer.Problem();
  }

  // The next Listen, and the next run, use the same one.
  ListenWith({"--tls"});
  // The summary includes the SHA-256 fingerprint, so equality means the very same certificate and
  // not just a new one with the same name.
  EXPECT_EQ(CertificateSummary(folder + "/certificate.pem"), summary);
}

TEST_F(KestraneTlsTest, AClientCertificateAskedForIsNamedAndOneMissingFailsTheHandshake) {
  // Adding --tls-ca is the one difference from the usual test options, and it is what makes the
  // server ask clients for a certificate.
  const std::uint16_t port = ListenWith(
      {"--tls", "--tls-cert", server.certificate, "--tls-key", server.key, "--tls-ca", certificates.CaFile()});

  const CertificateFiles alice = certificates.Issue("alice", "");
  TlsTestPeer withOne = ConnectTls(port, &alice);
  ASSERT_TRUE(withOne.Handshake()) << withOne.Problem();
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1: TLS 1.3, " + withOne.Cipher() + "; client certificate CN=alice."));

  TlsTestPeer without = ConnectTls(port);
  // TLS 1.3 lets the client finish first; the server's refusal comes as an alert after.
  without.Handshake();
  // The second connection is Client2 although its handshake fails: the number is given on
  // connecting, not on a completed handshake.
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client2: TLS handshake failed: peer did not return a certificate."));
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client2 disconnected!"));
  // Either kind of ending will do here; only a connection still open after the wait is a failure.
  EXPECT_NE(without.WaitForEnd(), TlsTestPeer::End::Open);
  // ElementsAre demands exactly one entry, so this shows both that Client2 has left the list and
  // that its failure did not disturb Client1.
  EXPECT_THAT(driver.Lines(IDC_CLIENT_LIST), ::testing::ElementsAre(StartsWith("1: Client1 IP:")));
}

TEST_F(KestraneTlsTest, APeerThatIsNoTlsClientFailsItsHandshakeAndGoes) {
  const std::uint16_t port = ListenWithTestCertificate();
  TestPeer plain = Connect(port);
  ASSERT_TRUE(plain.SendAll("GET / HTTP/1.0\r\n\r\n"));
  // Only the start of the line is compared, because the reason after it is the TLS library's
  // wording for these bytes. The rfind call with position 0 is a "starts with" test.
  EXPECT_TRUE(testing_support::WaitFor("the failure line", [&] {
    for (const std::string& line : driver.UntimedLines(IDC_LOG_LIST))
      if (line.rfind("Client1: TLS handshake failed: ", 0) == 0) return true;
    return false;
  }));
  EXPECT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1 disconnected!"));
  // The plain request must not surface as a message, even though its bytes did reach the server.
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0);
}

TEST_F(KestraneTlsTest, APeersCloseNotifyEndsQuietlyAndItsAbsenceIsSaidOnce) {
  const std::uint16_t port = ListenWithTestCertificate();
  struct Case {
    const char* name;
    bool notify;
  };
  // Both cases share one listening server, which goes on numbering its clients, so the second case
  // is Client2.
  int clientId = 0;
  for (const Case& c : {Case{"close_notify", true}, Case{"FIN alone", false}}) {
    SCOPED_TRACE(c.name);
    TlsTestPeer peer = ConnectTls(port);
    ++clientId;
    ASSERT_TRUE(peer.Handshake()) << peer.Problem();
    ASSERT_TRUE(peer.SendAll("last words"));
    const std::string prefix = "Client" + std::to_string(clientId);
    ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, prefix + " message: last words"));
    // Closing a socket that still holds unread bytes sends an RST instead of a FIN. No application
    // data is due, so this call just reads what is there for up to 100 ms.
    peer.WaitToReceive(1, 100);  // the session tickets, so that closing is a FIN
    c.notify ? peer.CloseInOrder() : peer.CloseWithoutNotify();
    ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, prefix + " disconnected!"));
    // Counted rather than waited for, so that a repeated notice fails too. The count comes after
    // the "disconnected!" line, so the notice has to be logged before it.
    EXPECT_EQ(driver.CountLines(IDC_LOG_LIST, prefix + ": closed without TLS close_notify."), c.notify ? 0 : 1);
  }
}

TEST_F(KestraneTlsTest, DisconnectSendsCloseNotifyAfterWhatWaitsAndResetOnlyAnRst) {
  const std::uint16_t port = ListenWithTestCertificate();
  TlsTestPeer ordered = ConnectTls(port);
  ASSERT_TRUE(ordered.Handshake()) << ordered.Problem();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1: TLS 1.3, " + ordered.Cipher() + "."));
  SelectClient("1: ");
  // More than the socket takes at once: some of it waits in the queue when Disconnect comes.
  const std::string text(8000, 'q');
  // 40 sends of 8000 bytes make 320000 bytes, and the peer reads none of them until WaitForEnd
  // below.
  for (int i = 0; i < 40; ++i) {
    driver.Type(IDC_SEND_TEXT, text);
    driver.Click(IDC_SEND);
  }
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_CLIENT_LIST), {"Disconnect"}));
  // The longer limit leaves time to drain the queue. CloseNotify together with the full size shows
  // that Disconnect cut nothing off and that the notice came last.
  EXPECT_EQ(ordered.WaitForEnd(10000), TlsTestPeer::End::CloseNotify);
  EXPECT_EQ(ordered.Received().size(), 40 * text.size());

  TlsTestPeer reset = ConnectTls(port);
  ASSERT_TRUE(reset.Handshake()) << reset.Problem();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client2: TLS 1.3, " + reset.Cipher() + "."));
  // Takes the session tickets off the socket first; otherwise the peek below would find them
  // instead of the reset.
  reset.WaitToReceive(1, 100);
  SelectClient("2: ");
  ASSERT_TRUE(testing_support::ChooseFromContextMenu(driver.Item(IDC_CLIENT_LIST), {"Reset"}));
  // The raw socket: nothing came before the reset, no close_notify record among it.
  char byte;
  // MSG_PEEK leaves bytes where they are, so if any were waiting, each try would return 1 and the
  // condition would never hold. EAGAIN only means that nothing has come yet.
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    return ::recv(reset.Socket().fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno != EAGAIN;
  }));
  // This is the errno left by the last recv in the lambda, so a call added in between could
  // overwrite it.
  EXPECT_EQ(errno, ECONNRESET);
}

TEST_F(KestraneTlsTest, TextSentBeforeTheHandshakeEndsWaitsThenArrives) {
  const std::uint16_t port = ListenWithTestCertificate();
  TlsTestPeer peer = ConnectTls(port);
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, "early");
  driver.Click(IDC_SEND);
  // The peer has not started its handshake, so nothing can be encrypted yet and the 5 bytes of
  // "early" are still queued.
  EXPECT_EQ(dialog.m_listenSocket.FindConnection(1)->BytesWaiting(), 5u);
  ASSERT_TRUE(peer.Handshake()) << peer.Problem();
  EXPECT_EQ(peer.WaitToReceive(5), "early");
  EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(KestraneTlsTest, AListenWhoseFilesAreRefusedSaysWhyAndDoesNotListen) {
  const CertificateFiles other = certificates.Issue("other", "DNS:other");
  // Each file alone passes the command line's checks; the pair is refused only together.
  folders.NextRun(KestraneResources().commandLine, {"--tls", "--tls-cert", server.certificate, "--tls-key", server.key});
  TlsSettings mismatched;
  mismatched.certificateFile = server.certificate;
  mismatched.keyFile = other.key;
  // Comes after NextRun, so that this mismatched pair replaces the matching one from the command
  // line.
  ChooseTlsSettings(mismatched);
  driver.Type(IDC_PORT, "0");
  driver.Click(IDC_LISTEN);
  // An ASSERT, because the next line indexes the first box.
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_THAT(driver.BoxTexts()[0], HasSubstr("does not match the certificate"));
  EXPECT_EQ(dialog.m_listenSocket.m_hSocket, INVALID_SOCKET);
}

namespace {

// What a capture is told of each connection's bytes.
class BytesTap final : public net::ConnectionTap {
 public:
  // The connection argument is ignored, so bytes of all connections would run together here; the
  // test using this tap connects one client. Appending makes the result independent of how the
  // bytes were split into calls.
  std::string read;
  std::string sent;
  void Opened(int, const net::ConnectionEnds&, bool) override {}
  void Read(int, const char* bytes, std::size_t size) override { read.append(bytes, size); }
  void Sent(int, const char* bytes, std::size_t size) override { sent.append(bytes, size); }
  void PeerEnded(int, bool) override {}
  void Ending(int, net::OurEnd) override {}
};

}  // namespace

TEST_F(KestraneTlsTest, TheCaptureIsToldThePlaintextAndSslKeyLogFileGetsTheSecrets) {
  // Set before listening, so that the variable is already there when the server sets up TLS.
  const std::string keyLog = certificates.Folder() + "/keys.log";
  ::setenv("SSLKEYLOGFILE", keyLog.c_str(), 1);
  BytesTap tap;
  net::SetConnectionTap(&tap);
  const std::uint16_t port = ListenWithTestCertificate();
  TlsTestPeer peer = ConnectTls(port);
  ASSERT_TRUE(peer.Handshake()) << peer.Problem();
  ASSERT_TRUE(peer.SendAll("plain words"));
  ASSERT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: plain words"));
  SelectClient("1: ");
  driver.Type(IDC_SEND_TEXT, "plain answer");
  driver.Click(IDC_SEND);
  EXPECT_EQ(peer.WaitToReceive(12), "plain answer");
  // The tap is a local registered by address, so it has to be taken out before the test returns.
  // The environment variable is process-wide and would otherwise carry over into later tests.
  net::SetConnectionTap(nullptr);
  ::unsetenv("SSLKEYLOGFILE");
  EXPECT_EQ(tap.read, "plain words");
  EXPECT_EQ(tap.sent, "plain answer");

  std::stringstream keys;
  keys << std::ifstream(keyLog).rdbuf();
  // One label belongs to the application data and the other to the handshake, so both stages of
  // the TLS 1.3 session must have been logged.
  EXPECT_THAT(keys.str(), HasSubstr("CLIENT_TRAFFIC_SECRET_0 "));
  EXPECT_THAT(keys.str(), HasSubstr("SERVER_HANDSHAKE_TRAFFIC_SECRET "));
  struct stat status {};
  ASSERT_EQ(::stat(keyLog.c_str(), &status), 0);
  // Whoever reads this file can decrypt the recorded session, hence access for the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(KestraneTlsTest, PausedReadingHoldsTlsBytesTooUntilItResumes) {
  const std::uint16_t port = ListenWithTestCertificate();
  TlsTestPeer peer = ConnectTls(port);
  ASSERT_TRUE(peer.Handshake()) << peer.Problem();
  ASSERT_TRUE(driver.WaitForLine(IDC_LOG_LIST, "Client1: TLS 1.3, " + peer.Cipher() + "."));
  // Paused only once the handshake is logged, as the handshake itself needs the server to read.
  net::Reactor::Current()->PauseReading(true);
  ASSERT_TRUE(peer.SendAll("held back"));
  // Pumping gives the server 200 ms of chances to read; without it the empty list would prove
  // nothing.
  testing_support::PumpFor(200);
  EXPECT_EQ(driver.Count(IDC_RECV_LIST), 0) << "read while paused";
  net::Reactor::Current()->PauseReading(false);
  // The peer sends nothing more, so the line can only come from the bytes held during the pause.
  EXPECT_TRUE(driver.WaitForLine(IDC_RECV_LIST, "Client1 message: held back"));
}
