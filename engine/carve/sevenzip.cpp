// 7z: the start header names where the next header lies and how long it is, with CRCs over both; the
// archive ends after the next header.
#include <zlib.h>
#include <vector>

#include "carve/validators.h"

namespace fse {

std::optional<CarveHit> ValidateSevenZip(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "7z\xBC\xAF\x27\x1C")) return std::nullopt;
  std::uint8_t startHeader[20];
  const auto startCrc = source.Le(start + 8, 4);
  if (!startCrc || !source.Get(start + 12, startHeader) || crc32(0L, startHeader, 20) != *startCrc) return std::nullopt;
  const auto offset = source.Le(start + 12, 8);
  const auto size = source.Le(start + 20, 8);
  const auto nextCrc = source.Le(start + 28, 4);
  if (!offset || !size || !nextCrc || *size == 0 || *size > (64u << 20) ||
      *offset > static_cast<std::uint64_t>(limit - start))
    return std::nullopt;
  const std::int64_t header = start + 32 + static_cast<std::int64_t>(*offset);
  const std::int64_t end = header + static_cast<std::int64_t>(*size);
  if (end > limit) return std::nullopt;
  std::vector<std::uint8_t> bytes(*size);
  if (!source.Get(header, bytes) || crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())) != *nextCrc)
    return std::nullopt;
  return CarveHit{end - start};
}

}  // namespace fse
