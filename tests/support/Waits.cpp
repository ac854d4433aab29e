/*
 * Wraps PumpUntil in a GoogleTest result, so that a failed assertion prints what was awaited and
 * for how long.
 */
#include "tests/support/Waits.h"

#include "platform/testing/Testing.h"

namespace testing_support {

testing::AssertionResult WaitFor(const char* what, const std::function<bool()>& condition, int timeoutMs) {
  if (PumpUntil(condition, timeoutMs)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "waited " << timeoutMs << " ms for: " << what;
}

}  // namespace testing_support
