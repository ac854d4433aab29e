// The one main() of every test executable: a headless application, then the tests.
#include <gtest/gtest.h>

#include "platform/Testing.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing_support::InitApplication(argc, argv);
  return RUN_ALL_TESTS();
}
