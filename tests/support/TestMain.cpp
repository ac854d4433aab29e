// The one main() of every test executable: a headless application and its reactor, then the tests.
#include <gtest/gtest.h>

#include "platform/DialogTemplate.h"
#include "platform/Testing.h"
#include "platform/net/Reactor.h"
#include "platform/ui/MessageBoxes.h"

// The resources of the code under test, which each test executable defines: its program's, or
// the tests' own (TestResources.cpp).
const ResourceModule& ResourcesUnderTest();

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing_support::InitApplication(argc, argv);
  // Watches every socket the tests open, and shows their notifications' errors as the programs do.
  net::Reactor reactor(ui::ReportNotificationException);
  AfxSetResourceModule(ResourcesUnderTest());
  return RUN_ALL_TESTS();
}
