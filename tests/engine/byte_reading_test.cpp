/*
 * Checks the engine's byte-level helpers: bounds-checked little-endian reads and sub-spans, UTF-8
 * and UTF-16 conversion with replacement of malformed input, Unicode case folding, and FILETIME
 * conversion between calendar, Unix and local time. The time-zone tests use a fixture that sets TZ
 * to Europe/Berlin and restores the caller's value afterwards. This makes the expected one-hour
 * and two-hour offsets hold whatever zone the machine is in. The tests share no state apart from
 * the environment that the fixture resets.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "fsengine/filetime.h"
#include "fsengine/le_reader.h"
#include "fsengine/wide_string.h"

namespace {

using namespace fse;

// Offset 0 read as uint16 gives 0x0201, and offset 4 read as uint32 gives 0xF8070605. A read that
// would end past the eighth byte yields an empty optional, not partial data.
TEST(LittleEndianReader, ReadsInsideAndRefusesOutside) {
  constexpr std::array<std::uint8_t, 8> bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
  const ByteSpan span(bytes);
  EXPECT_EQ(ReadLE<std::uint16_t>(span, 0), 0x0201);
  EXPECT_EQ(ReadLE<std::uint32_t>(span, 4), 0xF8070605u);
  EXPECT_EQ(ReadLE<std::int64_t>(span, 0), static_cast<std::int64_t>(0xF807060504030201ULL));
  EXPECT_EQ(ReadLE<std::int8_t>(span, 7), -8);
  // Offset 5 plus four bytes ends at 9, which is one past the span, so the read is refused.
  EXPECT_FALSE(ReadLE<std::uint32_t>(span, 5).has_value());
  EXPECT_FALSE(ReadLE<std::uint8_t>(span, 8).has_value());
  // If offset and size were added unchecked, SIZE_MAX plus 2 would wrap to 1 and look in range.
  // This expectation pins that the bounds check does not accept it.
  EXPECT_FALSE(ReadLE<std::uint16_t>(span, SIZE_MAX).has_value());  // no wrap-around
  // A uint16 at offset 7 needs byte 8, so ReadLEOr returns the fallback instead.
  EXPECT_EQ(ReadLEOr<std::uint16_t>(span, 7, 0xBEEF), 0xBEEF);
  // Offset 6 with length 3 overruns the eight bytes. Offset 6 with length 2 ends exactly at the
  // end and is accepted.
  EXPECT_FALSE(SubSpan(span, 6, 3).has_value());
  EXPECT_EQ(SubSpan(span, 6, 2)->size(), 2u);
}

TEST(WideString, ConvertsBothWays) {
  EXPECT_EQ(ToUtf8(u"Grüße 😀"), "Grüße 😀");
  EXPECT_EQ(ToUtf16("Grüße 😀"), u"Grüße 😀");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");  // lone surrogate
  EXPECT_EQ(ToUtf16("a\xFF"
                    "b"),
            u"a\uFFFDb");
  EXPECT_EQ(ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");  // cut off
  // Three UTF-16LE code units, low byte first. Starting at byte 2, three units would need bytes 2
  // to 7, one past the six-byte array, so that read fails.
  constexpr std::array<std::uint8_t, 6> raw{'a', 0, 0x1F, 0x04, 'z', 0};
  EXPECT_EQ(ReadUtf16LE(raw, 0, 3), std::u16string(u"aПz"));
  EXPECT_FALSE(ReadUtf16LE(raw, 2, 3).has_value());
}

TEST(WideString, CaseFoldingCoversUnicode) {
  // The expected "σίσυφοσ" shows that each capital sigma folds to σ, with no word-final form.
  EXPECT_EQ(ToLowerUnicode(u"ÄÖÜ ПРИВЕТ ΣΊΣΥΦΟΣ ABC"), u"äöü привет σίσυφοσ abc");
  EXPECT_TRUE(EqualsIgnoreCase(u"Dokumente\\Bericht.DOC", u"dokumente\\bericht.doc"));
  EXPECT_FALSE(EqualsIgnoreCase(u"a", u"b"));
}

class TimeZoneTest : public ::testing::Test {
 protected:
  // TZ is saved before it is overwritten. tzset makes the C library reread the variable, so the
  // conversions see Berlin's rules.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  // Puts back the saved TZ, or removes TZ if it was unset before, then calls tzset again so later
  // tests see the original zone.
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Empty when TZ was unset at SetUp; TearDown relies on this to choose unsetenv over setenv.
  std::optional<std::string> saved_;
};

TEST_F(TimeZoneTest, LocalTimeFollowsTheRulesOfThatInstant) {
  const auto winter = CalendarToFileTime({2024, 1, 15, 12, 0, 0, 0});
  const auto summer = CalendarToFileTime({2024, 7, 15, 12, 0, 0, 0});
  ASSERT_TRUE(winter && summer);
  // Berlin is one hour ahead of UTC in January and two in July. FileTimeToLocal applies the rules
  // of each instant, so the shifts are 3600 and 7200 seconds.
  EXPECT_EQ(FileTimeToLocal(*winter) - *winter, 3600 * kFileTimeTicksPerSecond);
  EXPECT_EQ(FileTimeToLocal(*summer) - *summer, 7200 * kFileTimeTicksPerSecond);
  // A zero FILETIME stands for an unknown time and is returned unshifted.
  EXPECT_EQ(FileTimeToLocal(0), 0);  // unknown stays unknown
}

TEST_F(TimeZoneTest, CurrentOffsetIgnoresTheRulesOfThatInstant) {
  // Whatever the season now, winter and summer move by the same offset.
  const auto winter = CalendarToFileTime({2024, 1, 15, 12, 0, 0, 0});
  const auto summer = CalendarToFileTime({2024, 7, 15, 12, 0, 0, 0});
  ASSERT_TRUE(winter && summer);
  // The current offset depends on today's season in Berlin, so either one or two hours is
  // accepted. The test only requires that the summer instant moves by the same amount.
  const std::int64_t shift = FileTimeToLocalByCurrentOffset(*winter) - *winter;
  EXPECT_TRUE(shift == 3600 * kFileTimeTicksPerSecond || shift == 7200 * kFileTimeTicksPerSecond) << shift;
  EXPECT_EQ(FileTimeToLocalByCurrentOffset(*summer) - *summer, shift);
  EXPECT_EQ(FileTimeToLocalByCurrentOffset(0), 0);
  const std::int64_t last = std::numeric_limits<std::int64_t>::max();
  // Adding any positive offset to the largest int64 would overflow, so the value is expected back
  // unchanged.
  EXPECT_EQ(FileTimeToLocal(last), last);  // the shift would leave the range: unchanged
}

TEST(FileTime, CalendarRoundTripAndLimits) {
  const CalendarTime t{2023, 9, 22, 21, 27, 12, 250};
  const auto ft = CalendarToFileTime(t);
  ASSERT_TRUE(ft.has_value());
  const auto back = FileTimeToCalendar(*ft);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->year, 2023);
  EXPECT_EQ(back->day, 22);
  EXPECT_EQ(back->millisecond, 250);
  EXPECT_EQ(FileTimeToIsoString(*ft), "2023-09-22 21:27:12");
  // FILETIME zero is midnight on 1601-01-01, and the Unix epoch lies kFileTimeUnixEpochSeconds
  // later.
  EXPECT_EQ(CalendarToFileTime({1601, 1, 1, 0, 0, 0, 0}), 0);
  EXPECT_EQ(CalendarToFileTime({1970, 1, 1, 0, 0, 0, 0}), kFileTimeUnixEpochSeconds * kFileTimeTicksPerSecond);
  // 2023 is not a leap year, so 29 February is rejected; 2024 is, so it is accepted. Month 13 is
  // rejected.
  EXPECT_FALSE(CalendarToFileTime({2023, 2, 29, 0, 0, 0, 0}).has_value());
  EXPECT_TRUE(CalendarToFileTime({2024, 2, 29, 0, 0, 0, 0}).has_value());
  EXPECT_FALSE(CalendarToFileTime({2023, 13, 1, 0, 0, 0, 0}).has_value());
  EXPECT_EQ(FileTimeToIsoString(-5), "");
}

TEST(FileTime, UnixTimeConversions) {
  EXPECT_EQ(FileTimeToUnixSeconds(UnixSecondsToFileTime(0)), 0);
  EXPECT_EQ(UnixSecondsToFileTime(0), kFileTimeUnixEpochSeconds * kFileTimeTicksPerSecond);
  const auto ft = CalendarToFileTime({2023, 9, 22, 21, 27, 12, 250});
  ASSERT_TRUE(ft.has_value());
  // 1'695'418'032 is the Unix time of 2023-09-22 21:27:12 taken as UTC. The millisecond form adds
  // the 250 ms.
  EXPECT_EQ(FileTimeToUnixSeconds(*ft), 1'695'418'032);
  EXPECT_EQ(FileTimeToUnixMilliseconds(*ft), 1'695'418'032'250);
  // FILETIME zero lies kFileTimeUnixEpochSeconds before 1970, so its Unix seconds are that amount
  // negated.
  EXPECT_EQ(FileTimeToUnixSeconds(0), -kFileTimeUnixEpochSeconds);
}

}  // namespace
