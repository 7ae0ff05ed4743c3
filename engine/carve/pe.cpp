// PE executables: the file ends after the furthest section's raw data, or after the certificate table
// that the security directory places behind them.
#include <algorithm>

#include "carve/validators.h"

namespace fse {

std::optional<CarveHit> ValidatePe(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "MZ")) return std::nullopt;
  const auto peOffset = source.Le(start + 60, 4);
  // The offset of the PE header is read from offset 60 and must fall between 64 and 4096.
  if (!peOffset || *peOffset < 64 || *peOffset > 4096) return std::nullopt;
  const std::int64_t pe = start + static_cast<std::int64_t>(*peOffset);
  if (!source.Matches(pe, std::string_view("PE\0\0", 4))) return std::nullopt;
  const auto sections = source.Le(pe + 6, 2);
  const auto optionalSize = source.Le(pe + 20, 2);
  const auto magic = source.Le(pe + 24, 2);
  if (!sections || !optionalSize || !magic || *sections == 0 || *sections > 96) return std::nullopt;
  if (*magic != 0x10B && *magic != 0x20B) return std::nullopt;
  // The section table follows the optional header, which starts 24 bytes past the PE signature (4
  // signature bytes plus the 20-byte file header).
  const std::int64_t table = pe + 24 + static_cast<std::int64_t>(*optionalSize);
  // The end starts at the close of the 40-byte section headers, so a file whose sections hold no
  // raw data still covers its headers.
  std::uint64_t end = static_cast<std::uint64_t>(table - start) + *sections * 40;
  for (std::uint64_t i = 0; i < *sections; ++i) {
    const std::int64_t section = table + static_cast<std::int64_t>(i * 40);
    const auto rawSize = source.Le(section + 16, 4);
    const auto rawOffset = source.Le(section + 20, 4);
    if (!rawSize || !rawOffset) return std::nullopt;
    // Raw offsets count from start, so offset plus size is the section's end relative to start.
    if (*rawSize != 0) end = std::max(end, *rawOffset + *rawSize);
  }
  const std::int64_t directories = pe + 24 + (*magic == 0x20B ? 112 : 96);
  // The security directory is the fifth 8-byte entry, 32 bytes into the directories. It is read
  // only when the optional header is long enough to hold all five entries.
  if (*optionalSize >= static_cast<std::uint64_t>(directories - pe - 24 + 40)) {
    const auto certOffset = source.Le(directories + 32, 4);
    const auto certSize = source.Le(directories + 36, 4);
    if (certOffset && certSize && *certOffset != 0) end = std::max(end, *certOffset + *certSize);
  }
  if (end > static_cast<std::uint64_t>(limit - start)) return std::nullopt;
  CarveHit hit{static_cast<std::int64_t>(end), kQualitySizeField};
  // Bit 0x2000 of the characteristics field at pe+22 marks a DLL.
  hit.extension = source.Le(pe + 22, 2).value_or(0) & 0x2000 ? "dll" : "exe";
  return hit;
}

}  // namespace fse
