#pragma once
// TLS as a program chooses it, and what it learns of a session: plain data, with the checks of
// the files it names, Kestrane's self-signed certificate and a certificate's summary. The session
// itself lives inside the socket (AsyncSocket.h: UseTls); nothing here touches a socket.
#include <string>

struct TlsSettings {
  bool useTls = false;
  // PEM. A server's own certificate and key (both empty: the caller supplies its own), or a
  // client's certificate for servers that ask for one (optional).
  std::string certificateFile;
  std::string keyFile;
  // A client trusts the certificates this file's authorities issued (empty: the system's store);
  // a server checks the certificates its clients show against it.
  std::string caFile;
  // A client's: the name sent as SNI and checked against the certificate; empty means the
  // address connected to, checked as an IP address.
  std::string serverName;
  bool verify = true;                  // a client's: check the server's certificate
  bool askClientCertificate = false;   // a server's: a client without a good certificate is refused
};

// What a finished handshake agreed on, and the certificate the peer showed.
struct TlsPeerInfo {
  std::string version;  // "TLS 1.3"
  std::string cipher;   // "TLS_AES_256_GCM_SHA384"
  bool hasCertificate = false;
  std::string subject;      // RFC 2253: "CN=localhost"
  std::string issuer;
  std::string fingerprint;  // SHA-256 of the certificate, "AB:CD:…" in upper-case hex
  // Why the certificate is not to be trusted ("self-signed certificate", "IP address mismatch"),
  // or empty when it was verified, or when it was not asked to be.
  std::string verifyProblem;
};

// Each returns the reason in one line, or an empty text when the file will do: it can be read,
// holds PEM of the right kind, and (the pair) the key is the certificate's.
std::string CheckTlsCertificateFile(const std::string& path);
std::string CheckTlsKeyFile(const std::string& path);
std::string CheckTlsKeyPair(const std::string& certificateFile, const std::string& keyFile);
// Every file the settings name, and a certificate given without its key or the other way round.
std::string CheckTlsFiles(const TlsSettings& settings, bool server);

// A server's certificate made once and kept in the folder (made 0700; the key 0600): EC P-256,
// CN=localhost with the names localhost, 127.0.0.1 and ::1, valid for a year from when it is made.
// An existing pair is used as it is. False with the reason when it can be neither read nor made.
bool SelfSignedCertificate(const std::string& folder, std::string& certificateFile, std::string& keyFile,
                           std::string& problem);

// "CN=localhost, SHA-256 AB:CD:…" for the first certificate in the file; empty when there is none.
std::string CertificateSummary(const std::string& certificateFile);
