#pragma once
// A test CA made for the test, and the certificates it issues, as PEM files in a folder of the
// test's own that goes with it.
#include <string>

struct CertificateFiles {
  std::string certificate;
  std::string key;
};

class TestCertificates {
 public:
  TestCertificates();  // the CA: CN=Test CA
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // A certificate for commonName with the given subjectAltName ("DNS:localhost,IP:127.0.0.1"),
  // issued by the CA, or signed by its own key (selfSigned). Each call makes a new key.
  CertificateFiles Issue(const std::string& commonName, const std::string& altNames, bool selfSigned = false);
  const std::string& CaFile() const { return m_ca.certificate; }
  const std::string& Folder() const { return m_folder; }

 private:
  std::string m_folder;
  CertificateFiles m_ca;
  int m_issued = 0;
};
