// The one main() of every test executable: a headless application and its reactor, then the tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/ui/DialogTemplate.h"
#include "platform/testing/Testing.h"
#include "platform/net/Reactor.h"
#include "platform/ui/dialog/MessageBoxes.h"

// The resources of the code under test, which each test executable defines: its program's, or
// the tests' own (TestResources.cpp).
const ResourceModule& ResourcesUnderTest();

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The send field keeps its settings and history in the XDG folders: a test program uses
  // folders of its own, never the user's, and removes them at the end.
  std::string folder = (std::filesystem::temp_directory_path() / "kd-tests-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  struct RemoveAtEnd {
    std::string folder;
    ~RemoveAtEnd() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } removeAtEnd{folder};
  testing_support::InitApplication(argc, argv);
  // Watches every socket the tests open, and shows their notifications' errors as the programs do.
  net::Reactor reactor(ui::ReportNotificationException);
  AfxSetResourceModule(ResourcesUnderTest());
  return RUN_ALL_TESTS();
}
