// A field of the IP address control holds 0 to 255 once left, and reads as a number.
#include <gtest/gtest.h>

#include <QString>

#include "platform/ui/dialog/IpAddressControl.h"

namespace {

TEST(AddressFieldTest, AValueAbove255Becomes255) {
  const struct {
    const char* typed;
    unsigned value;
    const char* shown;
  } cases[] = {
      {"0", 0, "0"},        {"7", 7, "7"},       {"255", 255, "255"}, {"256", 255, "255"},
      {"300", 255, "255"},  {"999", 255, "255"}, {"007", 7, "7"},     {"", 0, ""},
      {"99999999999999999999", 255, "255"},      {"x", 0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(ui::AddressFieldValue(typed), c.value);
    EXPECT_EQ(ui::ClampedAddressField(typed), QString::fromUtf8(c.shown));
  }
}

}  // namespace
