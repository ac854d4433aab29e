#pragma once
// Dorvel's trusted certificates: for a server whose certificate could not be verified, the one
// fingerprint the user said to trust, by address and port. One line each, "127.0.0.1:8883 AB:CD:…",
// in $XDG_STATE_HOME/dorvel/trusted-certificates (0600). Lines of any other shape are kept as
// they are and otherwise ignored.
#include <string>

class CTrustedCertificates {
 public:
  // The file in the user's state folder.
  CTrustedCertificates();
  explicit CTrustedCertificates(std::string path) : m_path(std::move(path)) {}

  // Whether this fingerprint is the one trusted for the server; a changed certificate is not.
  bool IsTrusted(const std::string& server, const std::string& fingerprint) const;
  // Keeps the fingerprint for the server in place of any before it. False when the file cannot
  // be written.
  bool Trust(const std::string& server, const std::string& fingerprint) const;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};
