// The unsigned field's parse, as data exchange reads a port.
#include <gtest/gtest.h>

#include "platform/ui/Dialog.h"

namespace {

// The value column counts only in accepted rows.
struct ParseCase {
  const char* name;
  const char16_t* text;
  bool accepted;
  UINT value;
};

// The limit is 2^32 - 1 = 4294967295; one more must be refused, not wrapped to 0. Fullwidth digits
// are digits in Unicode, yet only ASCII ones are accepted.
const ParseCase kCases[] = {
    {"plain", u"6868", true, 6868},
    {"zero", u"0", true, 0},
    {"leading zeros", u"007", true, 7},
    {"blanks around", u" \t42  ", true, 42},
    {"largest 32-bit", u"4294967295", true, 4294967295u},
    {"one past 32 bits", u"4294967296", false, 0},
    {"far too long", u"99999999999999999999", false, 0},
    {"empty", u"", false, 0},
    {"blanks only", u"   ", false, 0},
    {"minus sign", u"-1", false, 0},
    {"plus sign", u"+1", false, 0},
    {"letters after", u"80x", false, 0},
    {"blank inside", u"80 80", false, 0},
    {"hexadecimal", u"0x50", false, 0},
    {"fullwidth digits", u"\uFF18\uFF10", false, 0},
    {"decimal point", u"80.0", false, 0},
};

TEST(ParseUnsignedField, AcceptsOnlyAnUnsignedDecimalNumberWithOptionalBlanks) {
  for (const ParseCase& c : kCases) {
    // No row expects 12345, so a parse that reports success without storing a number is caught.
    UINT value = 12345;
    const bool accepted = ParseUnsignedField(CString(c.text), value);
    EXPECT_EQ(accepted, c.accepted) << c.name;
    // After a refusal the test leaves open what the variable holds.
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
}

}  // namespace
