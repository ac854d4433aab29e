// The checks every TLS file gets before a session is made from it, from the dialog and from the
// command line alike: readable, PEM of its kind, a key that is its certificate's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/net/TlsSettings.h"
#include "platform/ui/TlsChoices.h"
#include "tests/support/TestCertificates.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Runs the TLS file checks on real files, once directly through CheckTlsFiles and once through
// ParseCommandLine. The fixture issues two independent certificates with their keys, so a test can
// build a matching pair or cross them. A problem comes back as text, and empty text means the
// files were accepted. The command line test reaches the checks through the functions placed in
// its option table and syntax, and looks at the request and the error text that result.
class TlsFilesTest : public ::testing::Test {
 protected:
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // path is handed out.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = certificates.Folder() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

  // Has to stay above the two pairs: members are initialised in the order declared, and both
  // initialisers call Issue on it.
  TestCertificates certificates;
  CertificateFiles one = certificates.Issue("one", "DNS:one");
  CertificateFiles two = certificates.Issue("two", "DNS:two");
};

}  // namespace

TEST_F(TlsFilesTest, EachFileIsRefusedWithItsReason) {
  const std::string garbage = Write("garbage.pem", "not a certificate\n");
  struct Case {
    const char* name;
    TlsSettings settings;
    bool server;
    std::string problem;  // empty: accepted
  };
  auto settings = [](std::string certificate, std::string key, std::string ca = {}, bool ask = false) {
    TlsSettings made;
    made.certificateFile = std::move(certificate);
    made.keyFile = std::move(key);
    made.caFile = std::move(ca);
    made.askClientCertificate = ask;
    return made;
  };
  const Case cases[] = {
      {"nothing named: a client with the system's store", settings("", ""), false, ""},
      {"a matching pair", settings(one.certificate, one.key), true, ""},
      {"a pair and a CA", settings(one.certificate, one.key, certificates.CaFile(), true), true, ""},
      {"a file that is not there", settings("/nonexistent/cert.pem", one.key), true,
       "cannot read /nonexistent/cert.pem: No such file or directory"},
      {"a folder", settings(certificates.Folder(), one.key), true, "not a PEM file"},
      {"no PEM in it", settings(garbage, one.key), true, "holds no PEM certificate"},
      {"a key that is no key", settings(one.certificate, garbage), true, "holds no PEM private key"},
      {"another certificate's key", settings(one.certificate, two.key), true, "does not match the certificate"},
      {"a certificate without its key", settings(one.certificate, ""), false, "needs its key file"},
      {"a CA file that is no certificate", settings("", "", garbage), false, "holds no PEM certificate"},
      {"clients asked with nothing to check them", settings(one.certificate, one.key, "", true), true,
       "needs a CA file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = CheckTlsFiles(c.settings, c.server);
    // Accepted cases need their own branch: each string contains the empty string, so
    // HasSubstr("") would pass on any refusal.
    if (c.problem.empty()) {
      EXPECT_THAT(problem, IsEmpty());
    } else {
      EXPECT_THAT(problem, HasSubstr(c.problem));
    }
  }
}

TEST_F(TlsFilesTest, TheCommandLineRefusesABadFileOrAMismatchedPairInOneLine) {
  constexpr CommandLineOption kOptions[] = {
      {"--tls-cert", "FILE", OptionEffect::Setting, 0, "", CheckTlsCertificateOption},
      {"--tls-key", "FILE", OptionEffect::Setting, 0, "", CheckTlsKeyOption},
  };
  const CommandLineSyntax syntax = {"1", "", kOptions, std::size(kOptions), CheckTlsOptions};
  // The words are taken by value because argv needs writable characters that live through the
  // call. The program name goes in before any pointer is taken, since inserting moves the strings.
  auto parse = [&](std::vector<std::string> words) {
    words.insert(words.begin(), "program");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return ParseCommandLine(syntax, static_cast<int>(argv.size()), argv.data());
  };
  EXPECT_EQ(parse({"--tls-cert", one.certificate, "--tls-key", one.key}).request, ParsedCommandLine::Request::Run);

  const ParsedCommandLine missing = parse({"--tls-cert", "/nonexistent.pem", "--tls-key", one.key});
  EXPECT_EQ(missing.request, ParsedCommandLine::Request::Error);
  // Compared whole, to pin both halves: the value and option in front, then the reason for the
  // file.
  EXPECT_EQ(missing.error, "bad value '/nonexistent.pem' for --tls-cert: cannot read /nonexistent.pem: No such file or directory");

  // Each file is good by itself here, so only comparing the two can refuse them.
  const ParsedCommandLine mismatched = parse({"--tls-cert", one.certificate, "--tls-key", two.key});
  EXPECT_EQ(mismatched.request, ParsedCommandLine::Request::Error);
  EXPECT_THAT(mismatched.error, HasSubstr("does not match the certificate"));
  EXPECT_EQ(mismatched.error.find('\n'), std::string::npos);

  EXPECT_EQ(parse({"--tls-key", one.key}).error, "--tls-key needs --tls-cert");
}
