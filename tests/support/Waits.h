#pragma once
// A wait on the event loop that, when it times out, says what it waited for.
#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// Pumps the loop until the condition holds; a failure names the condition and the time waited.
testing::AssertionResult WaitFor(const char* what, const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace testing_support
