// Local time and the time stamp in front of every list line.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/text/Exceptions.h"
#include "platform/text/Time.h"
#include "shared/Timestamp.h"
#include "tests/support/TimeOfDay.h"

namespace {

TEST(Timestamp, PrefixPadsEachField) {
  const CString prefix = FormatTimestampPrefix(TimeOfDay(9, 5, 3));
  EXPECT_EQ(prefix, u"[09:05:03] - ");
  // One bracket, eight characters of time and the four of "] - " make 13.
  EXPECT_EQ(prefix.GetLength(), 13);
  EXPECT_EQ(FormatTimestampPrefix(TimeOfDay(23, 59, 59)), u"[23:59:59] - ");
}

TEST(Timestamp, FieldsOutOfRangeGiveNoPrefix) {
  // One bad field empties the whole prefix, with no clamping to the nearest valid time.
  for (const std::tm& t : {TimeOfDay(24, 0, 0), TimeOfDay(-1, 0, 0), TimeOfDay(12, 60, 0), TimeOfDay(12, 0, 61)})
    EXPECT_EQ(FormatTimestampPrefix(t), u"") << t.tm_hour << ":" << t.tm_min << ":" << t.tm_sec;
}

TEST(Timestamp, PrefixForNowHasTheShape) {
  const std::u16string prefix = TimestampPrefix().str();
  // The last substr below throws if the text is shorter than 9, so the length must hold first.
  ASSERT_EQ(prefix.size(), 13u);
  EXPECT_EQ(prefix.substr(0, 1), u"[");
  EXPECT_EQ(prefix.substr(3, 1), u":");
  EXPECT_EQ(prefix.substr(6, 1), u":");
  EXPECT_EQ(prefix.substr(9), u"] - ");
}

TEST(Timestamp, MillisecondStampsHaveTheShapeAndFollowTheClock) {
  // The 18 characters are the bracket, 8 of time, the dot at index 9, three digits at 10 to 12,
  // and "] - x" from 13.
  const auto shape = [](const std::u16string& line) {
    return line.size() == 18 && line[0] == u'[' && line[3] == u':' && line[6] == u':' && line[9] == u'.' &&
           line.substr(13) == u"] - x" && line.substr(10, 3).find_first_not_of(u"0123456789") == std::u16string::npos;
  };
  UseMillisecondStamps(true);
  const std::u16string first = TimestampedTextNow(CString(u"x")).str();
  // Starting equal to first makes the loop below run until a stamp differs. Its bound ends the
  // test even if the clock never moves on.
  std::u16string later = first;
  // Within the same second the seconds part is reused; the milliseconds still move.
  for (int i = 0; i < 1000000 && later == first; ++i) later = TimestampedTextNow(CString(u"x")).str();
  // The switch belongs to no object, so it is turned off before the checks. The last check needs
  // that too: a prefix of 13 and the x make 14.
  UseMillisecondStamps(false);
  EXPECT_TRUE(shape(first)) << std::string(first.begin(), first.end());
  EXPECT_TRUE(shape(later)) << std::string(later.begin(), later.end());
  EXPECT_NE(first, later);
  EXPECT_EQ(TimestampedTextNow(CString(u"x")).str().size(), 14u);
}

TEST(Time, LocalTimeRejectsTimesOutOfRange) {
  std::tm t{};
  const __time64_t epoch = 0;
  EXPECT_EQ(_localtime64_s(&t, &epoch), 0);
  // The second value is written as a bound plus one to show that it is the first one past the
  // range.
  for (const __time64_t bad : {__time64_t{-1}, __time64_t{32535215999 + 1}}) {
    EXPECT_EQ(_localtime64_s(&t, &bad), EINVAL) << bad;
  }
  EXPECT_EQ(_localtime64_s(&t, nullptr), EINVAL);
  EXPECT_EQ(_localtime64_s(nullptr, &epoch), EINVAL);

  __time64_t now = 0;
  // The macro takes now by reference, so the comparison sees the value that the call has just
  // stored and not the 0 from before.
  EXPECT_EQ(_time64(&now), now);
  EXPECT_EQ(_localtime64_s(&t, &now), 0);
}

TEST(Time, WideFormatting) {
  const std::tm t = TimeOfDay(9, 5, 3);
  WCHAR buffer[16];
  // Characters outside the BMP pass through as surrogate pairs.
  EXPECT_EQ(wcsftime(buffer, 16, u"\U0001F552 %H\u00e9", &t), 6u);
  // The count of 6 is in UTF-16 units: two for the clock face, then the blank, two digits and the
  // accented letter.
  EXPECT_EQ(std::u16string(buffer), u"\U0001F552 09\u00e9");
  // 13 characters and the terminator fit in 14, not in 13.
  EXPECT_EQ(wcsftime(buffer, 14, u"[%H:%M:%S] - ", &t), 13u);
  EXPECT_EQ(wcsftime(buffer, 13, u"[%H:%M:%S] - ", &t), 0u);
  // The surrogate pair needs two units where the C library counted one character.
  EXPECT_EQ(wcsftime(buffer, 3, u"\U0001F552a", &t), 0u);
}

TEST(Exceptions, InvalidArgumentIsThrownAsItsOwnType) {
  EXPECT_THROW(AfxThrowInvalidArgException(), CInvalidArgException);
}

}  // namespace
