// Dorvel's trusted-certificates file: one fingerprint for each server, lines of any other shape
// left alone, and a changed certificate never taken for the trusted one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/TrustedCertificates.h"

namespace {

const std::string kOld = std::string(94, 'A') + "1";
const std::string kNew = std::string(94, 'B') + "2";

class TrustedCertificatesTest : public ::testing::Test {
 protected:
  std::string Read() const {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::string folder = (std::filesystem::temp_directory_path() / ("kd-trust-" + std::to_string(::getpid()))).string();
  std::string path = folder + "/dorvel/trusted-certificates";
  CTrustedCertificates trusted{path};

  void TearDown() override { std::filesystem::remove_all(folder); }
};

}  // namespace

TEST_F(TrustedCertificatesTest, AFingerprintIsTrustedForItsServerOnlyAndAChangeIsNot) {
  EXPECT_FALSE(trusted.IsTrusted("127.0.0.1:8883", kOld)) << "nothing is trusted before the file exists";
  ASSERT_TRUE(trusted.Trust("127.0.0.1:8883", kOld));
  EXPECT_TRUE(trusted.IsTrusted("127.0.0.1:8883", kOld));
  EXPECT_FALSE(trusted.IsTrusted("127.0.0.1:8883", kNew));
  EXPECT_FALSE(trusted.IsTrusted("127.0.0.1:8884", kOld));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Yes to the changed one takes the old one's place.
  ASSERT_TRUE(trusted.Trust("127.0.0.1:8883", kNew));
  EXPECT_TRUE(trusted.IsTrusted("127.0.0.1:8883", kNew));
  EXPECT_FALSE(trusted.IsTrusted("127.0.0.1:8883", kOld));
  EXPECT_EQ(Read(), "127.0.0.1:8883 " + kNew + "\n");
}

TEST_F(TrustedCertificatesTest, OddLinesAreIgnoredAndKept) {
  std::filesystem::create_directories(folder + "/dorvel");
  const std::string odd =
      "# kept by hand\n"
      "\n"
      "127.0.0.1:8883\n"                          // no fingerprint
      "127.0.0.1:8883 AB:CD\n"                    // too short to be one
      "127.0.0.1:8883 " + kOld + " trailing\n"    // a third word
      "localhost " + kOld + "\n";                 // no port
  std::ofstream(path) << odd;
  EXPECT_FALSE(trusted.IsTrusted("127.0.0.1:8883", kOld));
  EXPECT_FALSE(trusted.IsTrusted("127.0.0.1:8883", "AB:CD"));
  ASSERT_TRUE(trusted.Trust("127.0.0.1:8883", kOld));
  EXPECT_TRUE(trusted.IsTrusted("127.0.0.1:8883", kOld));
  EXPECT_EQ(Read(), odd + "127.0.0.1:8883 " + kOld + "\n");
}
