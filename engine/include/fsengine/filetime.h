// FILETIME values: 64-bit counts of 100-nanosecond intervals since 1601-01-01 00:00.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fse {

inline constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;
// Seconds between 1601-01-01 and 1970-01-01.
inline constexpr std::int64_t kFileTimeUnixEpochSeconds = 11'644'473'600;

[[nodiscard]] constexpr std::int64_t FileTimeToUnixSeconds(std::int64_t fileTime) {
  return fileTime / kFileTimeTicksPerSecond - kFileTimeUnixEpochSeconds;
}
[[nodiscard]] constexpr std::int64_t FileTimeToUnixMilliseconds(std::int64_t fileTime) {
  return fileTime / (kFileTimeTicksPerSecond / 1000) - kFileTimeUnixEpochSeconds * 1000;
}
[[nodiscard]] constexpr std::int64_t UnixSecondsToFileTime(std::int64_t unixSeconds) {
  return (unixSeconds + kFileTimeUnixEpochSeconds) * kFileTimeTicksPerSecond;
}

// A UTC FILETIME in the system's local time, by the time-zone rules in force at that instant.
// 0 (unknown) stays 0; a value outside what the C library can convert is returned unchanged.
[[nodiscard]] std::int64_t FileTimeToLocal(std::int64_t utcFileTime);
// A local wall-clock FILETIME (as FAT stores times, and as the library hands times out) as UTC, placed
// in the system's time zone; 0 stays 0, and so does a value that cannot be placed.
[[nodiscard]] std::int64_t LocalFileTimeToUtc(std::int64_t localFileTime);
// The same by the offset in force now, whatever the rules were at that instant.
[[nodiscard]] std::int64_t FileTimeToLocalByCurrentOffset(std::int64_t utcFileTime);

// Calendar fields as wall-clock time; nothing for a date before 1601 or past year 30827.
struct CalendarTime {
  int year, month, day, hour, minute, second, millisecond;
};
[[nodiscard]] std::optional<CalendarTime> FileTimeToCalendar(std::int64_t fileTime);
[[nodiscard]] std::optional<std::int64_t> CalendarToFileTime(const CalendarTime& time);

// "YYYY-MM-DD HH:MM:SS" of the value as it is stored (no zone shift); empty when it does not convert.
[[nodiscard]] std::string FileTimeToIsoString(std::int64_t fileTime);

}  // namespace fse
