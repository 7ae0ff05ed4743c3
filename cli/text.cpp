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

std::int64_t UnixTimeOfLocalFileTime(std::int64_t localFileTime) {
  if (localFileTime <= 0) return 0;
  // Broken down as wall-clock time, then placed in the system's time zone as the library did when it
  // made the value local.
  const auto wallClock = static_cast<std::time_t>(fse::FileTimeToUnixSeconds(localFileTime));
  std::tm parts{};
  if (gmtime_r(&wallClock, &parts) == nullptr) return 0;
  parts.tm_isdst = -1;
  const std::time_t utc = std::mktime(&parts);
  return utc == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(utc);
}

}  // namespace cli
