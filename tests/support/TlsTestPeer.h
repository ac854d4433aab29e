#pragma once
// The other end of a TLS connection in tests: OpenSSL over a test peer's non-blocking socket,
// driven while the program's event loop is pumped, so both ends move in the one thread.
#include <openssl/ssl.h>

#include <string>

#include "tests/support/TestCertificates.h"
#include "tests/support/TestPeer.h"

class TlsTestPeer {
 public:
  // A client that trusts caFile's authorities and checks the name (empty: checks nothing), with a
  // certificate of its own if one is given.
  static TlsTestPeer Client(TestPeer peer, const std::string& caFile, const std::string& name,
                            const CertificateFiles* own = nullptr);
  static TlsTestPeer Server(TestPeer peer, const CertificateFiles& own);
  TlsTestPeer(TlsTestPeer&& other) noexcept;
  TlsTestPeer& operator=(TlsTestPeer&&) = delete;
  ~TlsTestPeer();

  // Pumps the loop until the handshake is done (true) or fails or times out (false, Problem()).
  bool Handshake(int timeoutMs = 5000);
  const std::string& Problem() const { return m_problem; }
  std::string Cipher() const;
  bool SendAll(const std::string& bytes, int timeoutMs = 5000);
  // Pumps the loop until that many application bytes have come or the stream ended.
  const std::string& WaitToReceive(std::size_t bytes, int timeoutMs = 5000);
  const std::string& Received() const { return m_received; }

  enum class End { Open, CloseNotify, Truncated, Reset, Failed };
  // Pumps the loop (reading what comes) until the stream has ended, and says how.
  End WaitForEnd(int timeoutMs = 5000);

  // close_notify, then the FIN.
  void CloseInOrder();
  // The FIN alone, as a peer that never says close_notify.
  void CloseWithoutNotify();
  TestPeer& Socket() { return m_peer; }

 private:
  TlsTestPeer(TestPeer peer, SSL_CTX* context, bool server);
  bool ReadSome();  // false once the stream has ended

  TestPeer m_peer;
  SSL_CTX* m_context = nullptr;
  SSL* m_session = nullptr;
  std::string m_received;
  std::string m_problem;
  End m_end = End::Open;
};
