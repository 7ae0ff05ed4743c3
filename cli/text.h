// Text conversions and display forms the commands share.
#pragma once

#include <cstdint>
#include <string>

#include "fsengine/fileSystemDLLHeader.h"

namespace cli {

[[nodiscard]] std::string Utf8(const char16* text);
[[nodiscard]] std::u16string Utf16(const std::string& text);

// "12.34 MB" above a megabyte, "2.00 KB", "17 Byte": the size text the programs show.
[[nodiscard]] std::string SizeText(std::int64_t bytes);
// "YYYY-MM-DD HH:MM:SS" of a local FILETIME; empty for 0.
[[nodiscard]] std::string TimeText(std::int64_t localFileTime);
// "YYYY-MM-DDTHH:MM:SS+HH:MM" of a local FILETIME: the same wall-clock time with the offset from UTC
// the system's time zone had then; empty for 0.
[[nodiscard]] std::string TimeTextWithOffset(std::int64_t localFileTime);
// Seconds since 1970 UTC of a local FILETIME as the library hands it out; 0 for no time.
[[nodiscard]] std::int64_t UnixTimeOfLocalFileTime(std::int64_t localFileTime);

}  // namespace cli
