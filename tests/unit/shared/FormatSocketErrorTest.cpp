// The report of a failed socket operation.
#include "shared/FormatSocketError.h"

#include <gtest/gtest.h>

#include "platform/net/Winsock.h"

namespace {

TEST(FormatSocketError, KnownIdCarriesTheSystemText) {
  const CString message = FormatSocketError(u"Connect", WSAECONNREFUSED);
  const std::u16string start = u" Connect failed with error id 10061: ";
  // Longer than the prefix means some system text follows the id. That text depends on the C
  // library, so only the prefix is compared exactly.
  ASSERT_GT(message.view().size(), start.size());
  EXPECT_EQ(message.view().substr(0, start.size()), start);
}

TEST(FormatSocketError, UnknownIdGivesNothing) {
  EXPECT_TRUE(FormatSocketError(u"Send", 12345).IsEmpty());
}

}  // namespace
