// The one main() of every test executable: a headless application and its reactor, then the tests.
#include <gtest/gtest.h>

#include "platform/Testing.h"
#include "platform/net/Reactor.h"
#include "platform/ui/MessageBoxes.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing_support::InitApplication(argc, argv);
  // Watches every socket the tests open, and shows their notifications' errors as the programs do.
  net::Reactor reactor(ui::ReportNotificationException);
  return RUN_ALL_TESTS();
}
