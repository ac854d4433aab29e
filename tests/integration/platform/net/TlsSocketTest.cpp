// The layer's sockets carrying TLS between themselves: the handshake is the layer's business
// (nothing reaches the program for the records it moves, session tickets included), and bytes
// the session has decrypted but the program has not yet read are told again even when the
// socket itself has nothing more to read.
#include "platform/net/TlsSettings.h"
#include "tests/integration/platform/net/SocketTestSupport.h"
#include "tests/support/TestCertificates.h"

namespace socket_test {
namespace {

// Counts the handshake's end as well, and reads as little as it is told to.
class TlsProbe : public ProbeSocket {
 public:
  int handshakes = 0;
  int handshakeError = -1;
  std::size_t readSize = 0;  // 0: nothing is read in OnReceive
  std::string received;

 protected:
  void OnTlsHandshake(int error) override {
    ++handshakes;
    handshakeError = error;
  }
  void OnReceive(int error) override {
    if (readSize > 0) {
      std::string buffer(readSize, '\0');
      const int n = Receive(buffer.data(), static_cast<int>(readSize));
      if (n > 0) received.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ProbeSocket::OnReceive(error);
  }
};

class TlsSocketTest : public ListeningTest {
 protected:
  void SetUp() override {
    ListeningTest::SetUp();
    TlsSettings server;
    server.certificateFile = issued.certificate;
    server.keyFile = issued.key;
    std::string problem;
    ASSERT_TRUE(listener.UseTls(server, TRUE, problem)) << problem;
  }

  // A TLS pair of the layer's own sockets, both told of the handshake's end.
  void ConnectTls(TlsProbe& client, TlsProbe& accepted) {
    TlsSettings settings;
    settings.caFile = certificates.CaFile();
    std::string problem;
    ASSERT_TRUE(client.Create());
    ASSERT_TRUE(client.UseTls(settings, FALSE, problem)) << problem;
    ASSERT_FALSE(client.Connect(u"127.0.0.1", port));
    AcceptInto(accepted);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return client.handshakes == 1 && accepted.handshakes == 1; }))
        << "no handshake";
    EXPECT_EQ(client.handshakeError, 0);
    EXPECT_EQ(accepted.handshakeError, 0);
  }

  TestCertificates certificates;
  CertificateFiles issued = certificates.Issue("localhost", "DNS:localhost,IP:127.0.0.1");
};

}  // namespace

TEST_F(TlsSocketTest, RecordsWithoutApplicationBytesAreNeverToldAsReceived) {
  TlsProbe client;
  TlsProbe accepted;
  ConnectTls(client, accepted);
  // The server's session tickets come after the handshake: records, but nothing to read.
  testing_support::PumpFor(200);
  EXPECT_EQ(client.Count(Event::Receive), 0);
  EXPECT_EQ(accepted.Count(Event::Receive), 0);
  EXPECT_TRUE(client.GetTlsPeerInfo().verifyProblem.empty()) << client.GetTlsPeerInfo().verifyProblem;
  EXPECT_EQ(client.GetTlsPeerInfo().subject, "CN=localhost");
}

TEST_F(TlsSocketTest, BytesLeftInTheSessionAreToldAgainUntilAllAreRead) {
  TlsProbe client;
  TlsProbe accepted;
  ConnectTls(client, accepted);
  accepted.readSize = 1;
  // One record of many more bytes than the loop tells a socket in one turn: the rest waits in
  // the session, where the readiness set cannot see it.
  const std::string text(300, 'r');
  ASSERT_EQ(client.Send(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
  EXPECT_TRUE(testing_support::PumpUntil([&] { return accepted.received.size() == text.size(); }))
      << accepted.received.size() << " of " << text.size() << " bytes read";
  EXPECT_EQ(accepted.received, text);
  EXPECT_EQ(accepted.Count(Event::Receive), static_cast<int>(text.size()));
  EXPECT_LT(ActivationsWhilePumping(200), 5u) << "the loop spins once all is read";
}

}  // namespace socket_test
