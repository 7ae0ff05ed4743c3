/*
 * Converts file times, counted in kFileTimeTicksPerSecond ticks, to and from Unix seconds, local
 * time, calendar fields and display text. Calendar work runs on day counts since 1970 through the
 * two civil-date helpers, and local offsets come from the C library's time zone data. On failure
 * each function gives back the input, zero or nothing, depending on the function.
 */
#include "fsengine/filetime.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace fse {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), after H. Hinnant's algorithm.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of the counted year. For
  // 1970-01-01, y becomes 1969, doy 306 and doe 135080, and the result is 584388 + 135080 - 719468
  // = 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month, day;
};

constexpr Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2 ? 1 : 0), m, d};
}

constexpr std::int64_t kMaxFileTime = 0x7FFF35F4F06C7FFF;  // 30827-12-31 23:59:59.999

// The value shifted by the local offset in force at instant; unchanged where that cannot be known or
// the result would leave the range of file times.
std::int64_t ShiftByLocalOffsetAt(std::int64_t utcFileTime, std::time_t instant) {
  std::tm local{};
  if (localtime_r(&instant, &local) == nullptr) return utcFileTime;
  // tm_gmtoff is the offset east of UTC in seconds. In a zone one hour ahead it is 3600, which
  // adds 3600 * kFileTimeTicksPerSecond ticks.
  const std::int64_t offset = static_cast<std::int64_t>(local.tm_gmtoff) * kFileTimeTicksPerSecond;
  // This is checked before adding so the sum cannot overflow. A result at or below zero keeps the
  // input instead.
  if (offset > 0 && utcFileTime > std::numeric_limits<std::int64_t>::max() - offset) return utcFileTime;
  const std::int64_t shifted = utcFileTime + offset;
  return shifted > 0 ? shifted : utcFileTime;
}

}  // namespace

std::int64_t FileTimeToLocal(std::int64_t utcFileTime) {
  if (utcFileTime <= 0) return utcFileTime;
  const std::int64_t unixSeconds = FileTimeToUnixSeconds(utcFileTime);
  const auto seconds = static_cast<std::time_t>(unixSeconds);
  // Where time_t cannot hold the seconds, the time is returned unshifted.
  if (static_cast<std::int64_t>(seconds) != unixSeconds) return utcFileTime;
  return ShiftByLocalOffsetAt(utcFileTime, seconds);
}

std::int64_t LocalFileTimeToUtc(std::int64_t localFileTime) {
  // Unlike FileTimeToLocal, failures here return 0 rather than the input.
  if (localFileTime <= 0) return 0;
  const std::int64_t wallSeconds = FileTimeToUnixSeconds(localFileTime);
  const auto wallClock = static_cast<std::time_t>(wallSeconds);
  std::tm parts{};
  if (static_cast<std::int64_t>(wallClock) != wallSeconds || gmtime_r(&wallClock, &parts) == nullptr) return 0;
  // gmtime_r only splits the wall-clock value into fields. mktime then reads them as local time,
  // and -1 lets it decide whether summer time applies on that date.
  parts.tm_isdst = -1;
  const std::time_t utc = std::mktime(&parts);
  if (utc == static_cast<std::time_t>(-1)) return 0;
  // mktime works in whole seconds, so the input's sub-second ticks are added back.
  return UnixSecondsToFileTime(utc) + localFileTime % kFileTimeTicksPerSecond;
}

std::int64_t FileTimeToLocalByCurrentOffset(std::int64_t utcFileTime) {
  if (utcFileTime <= 0) return utcFileTime;
  // This uses the offset in force now rather than at the given instant, so a summer date shifted
  // in winter is off by the daylight-saving hour.
  return ShiftByLocalOffsetAt(utcFileTime, std::time(nullptr));
}

std::optional<CalendarTime> FileTimeToCalendar(std::int64_t fileTime) {
  if (fileTime < 0 || fileTime > kMaxFileTime) return std::nullopt;
  const std::int64_t totalSeconds = fileTime / kFileTimeTicksPerSecond;
  const int millisecond = static_cast<int>((fileTime % kFileTimeTicksPerSecond) / 10'000);
  const std::int64_t days = totalSeconds / 86400 - kFileTimeUnixEpochSeconds / 86400;
  // For example, a secondOfDay of 45296 gives 12:34:56.
  const std::int64_t secondOfDay = totalSeconds % 86400;
  const Civil civil = CivilFromDays(days);
  return CalendarTime{static_cast<int>(civil.year),
                      static_cast<int>(civil.month),
                      static_cast<int>(civil.day),
                      static_cast<int>(secondOfDay / 3600),
                      static_cast<int>(secondOfDay / 60 % 60),
                      static_cast<int>(secondOfDay % 60),
                      millisecond};
}

std::optional<std::int64_t> CalendarToFileTime(const CalendarTime& t) {
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999) {
    return std::nullopt;
  }
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Under the Gregorian leap rule 2000 is a leap year and 1900 is not, so 1900-02-29 is refused
  // below.
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int monthDays = kDaysInMonth[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  if (t.day > monthDays) return std::nullopt;
  // DaysFromCivil counts from 1970, and adding the epoch's days moves the count onto file time.
  const std::int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) +
                            kFileTimeUnixEpochSeconds / 86400;
  const std::int64_t seconds = days * 86400 + std::int64_t{t.hour} * 3600 + std::int64_t{t.minute} * 60 + t.second;
  return seconds * kFileTimeTicksPerSecond + static_cast<std::int64_t>(t.millisecond) * 10'000;
}

std::string FileTimeToIsoString(std::int64_t fileTime) {
  const auto t = FileTimeToCalendar(fileTime);
  // Out-of-range times give an empty string. Milliseconds are dropped, and date and time are
  // joined by a space.
  if (!t) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month, t->day, t->hour, t->minute,
                t->second);
  return text;
}

}  // namespace fse
