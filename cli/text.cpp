/*
 * Converts text between the library's UTF-16 strings and UTF-8, and turns byte counts and local
 * FILETIME values into the display forms the commands print, leaving the conversions and calendar
 * arithmetic to the fse helpers.
 */
#include "text.h"

#include <cstdio>
#include <ctime>

#include "fsengine/filetime.h"
#include "fsengine/wide_string.h"

namespace cli {

std::string Utf8(const char16* text) {
  return text == nullptr ? std::string() : fse::ToUtf8(text);
}

std::u16string Utf16(const std::string& text) {
  return fse::ToUtf16(text);
}

// The thresholds are strict, and each unit is 1024 of the one below: exactly 1024 bytes prints
// "1024 Byte", 1536 prints "1.50 KB", and 1048577 prints "1.00 MB".
std::string SizeText(std::int64_t bytes) {
  constexpr double kKilo = 1024.0;
  char text[64];
  const auto value = static_cast<double>(bytes);
  if (value > kKilo * kKilo * kKilo) {
    std::snprintf(text, sizeof text, "%.2f GB", value / (kKilo * kKilo * kKilo));
  } else if (value > kKilo * kKilo) {
    std::snprintf(text, sizeof text, "%.2f MB", value / (kKilo * kKilo));
  } else if (value > kKilo) {
    std::snprintf(text, sizeof text, "%.2f KB", value / kKilo);
  } else {
    std::snprintf(text, sizeof text, "%lld Byte", static_cast<long long>(bytes));
  }
  return text;
}

std::string TimeText(std::int64_t localFileTime) {
  // The value is local wall-clock time already: formatted without any zone shift.
  return localFileTime <= 0 ? std::string() : fse::FileTimeToIsoString(localFileTime);
}

std::string TimeTextWithOffset(std::int64_t localFileTime) {
  const auto calendar = fse::FileTimeToCalendar(localFileTime);
  const std::int64_t utc = fse::LocalFileTimeToUtc(localFileTime);
  // Both conversions run before this check, even for 0. No time, a failed calendar conversion or a
  // zero UTC result each give empty text.
  if (localFileTime <= 0 || !calendar || utc == 0) return {};
  // Local minus UTC, from ticks to minutes. A clock two hours ahead of UTC gives 120, printed
  // "+02:00", and -330 gives "-05:30".
  const std::int64_t offsetMinutes = (localFileTime - utc) / fse::kFileTimeTicksPerSecond / 60;
  const std::int64_t magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", calendar->year, calendar->month,
                calendar->day, calendar->hour, calendar->minute, calendar->second, offsetMinutes < 0 ? '-' : '+',
                static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
  return text;
}

std::int64_t UnixTimeOfLocalFileTime(std::int64_t localFileTime) {
  const std::int64_t utc = fse::LocalFileTimeToUtc(localFileTime);
  // A zero UTC result counts as no time and gives 0.
  return utc == 0 ? 0 : fse::FileTimeToUnixSeconds(utc);
}

}  // namespace cli
