// BMP: the file header's size, checked against the bitmap header (pixel data offset, width, height,
// bit depth): the rows must fit, and the size must not claim more than the rows and colour table need
// by more than a little padding.
#include <cstdlib>

#include "carve/validators.h"

namespace fse {

std::optional<CarveHit> ValidateBmp(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "BM")) return std::nullopt;
  const auto size = source.Le(start + 2, 4);
  const auto reserved = source.Le(start + 6, 4);
  const auto dataOffset = source.Le(start + 10, 4);
  const auto headerSize = source.Le(start + 14, 4);
  if (!size || !reserved || !dataOffset || !headerSize || *reserved != 0) return std::nullopt;
  if (*headerSize != 12 && *headerSize != 40 && *headerSize != 52 && *headerSize != 56 && *headerSize != 108 &&
      *headerSize != 124)
    return std::nullopt;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint64_t bits = 0;
  std::uint64_t compression = 0;
  if (*headerSize == 12) {
    width = static_cast<std::int64_t>(source.Le(start + 18, 2).value_or(0));
    height = static_cast<std::int64_t>(source.Le(start + 20, 2).value_or(0));
    bits = source.Le(start + 24, 2).value_or(0);
  } else {
    width = static_cast<std::int32_t>(source.Le(start + 18, 4).value_or(0));
    height = std::llabs(static_cast<std::int32_t>(source.Le(start + 22, 4).value_or(0)));
    bits = source.Le(start + 28, 2).value_or(0);
    compression = source.Le(start + 30, 4).value_or(99);
  }
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  const auto length = static_cast<std::int64_t>(*size);
  if (*dataOffset < 14 + *headerSize || static_cast<std::int64_t>(*dataOffset) >= length) return std::nullopt;
  if (start + length > limit) return std::nullopt;
  // Uncompressed rows are padded to four bytes; compressed data can only be smaller.
  const std::int64_t rows = (width * static_cast<std::int64_t>(bits) + 31) / 32 * 4 * height;
  const std::int64_t needed = static_cast<std::int64_t>(*dataOffset) + rows;
  if (compression == 0 || compression == 3 || compression == 6) {
    if (length < needed || length > needed + 4096) return std::nullopt;
  } else if (compression > 6 || length > needed + 4096) {
    return std::nullopt;
  }
  return CarveHit{length, kQualitySizeField};
}

}  // namespace fse
