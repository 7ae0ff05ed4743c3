// Netpbm P4/P5/P6: a text header (magic, width, height, maximum value; comments allowed) and binary
// pixels whose size the header fixes.
#include <cctype>

#include "carve/validators.h"

namespace fse {
namespace {

// The next decimal number of the header at position (skipping blanks and comments); moves position
// past it.
std::optional<std::int64_t> HeaderNumber(CarveSource& source, std::int64_t& position, std::int64_t limit) {
  // Blanks are skipped, and so are comments, which run from '#' to a newline that must appear
  // within 1024 bytes.
  while (position < limit) {
    const auto c = source.Byte(position);
    if (!c) return std::nullopt;
    if (*c == '#') {
      const std::int64_t eol = source.Find(position, std::min(limit, position + 1024), "\n");
      if (eol < 0) return std::nullopt;
      position = eol + 1;
    } else if (std::isspace(*c) != 0) {
      ++position;
    } else {
      break;
    }
  }
  std::int64_t value = 0;
  int digits = 0;
  // At most 9 digits are read, so each number is below 10^9. Even width*height*3*2 then stays
  // under 6*10^18, inside int64.
  for (auto c = source.Byte(position); c && std::isdigit(*c) != 0 && digits < 9; c = source.Byte(++position)) {
    value = value * 10 + (*c - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CarveHit> ValidatePnm(CarveSource& source, std::int64_t start, std::int64_t limit) {
  const auto kind = source.Byte(start + 1);
  const auto blank = source.Byte(start + 2);
  // The magic is 'P' and a digit from '4' to '6', followed by a blank.
  if (source.Byte(start) != 'P' || !kind || *kind < '4' || *kind > '6' || !blank || std::isspace(*blank) == 0)
    return std::nullopt;
  std::int64_t position = start + 2;
  const auto width = HeaderNumber(source, position, limit);
  const auto height = HeaderNumber(source, position, limit);
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  std::int64_t pixels = 0;
  if (*kind == '4') {
    // P4 packs one bit per pixel, and each row is padded to whole bytes. Width 10 and height 3
    // give 2*3 = 6 bytes.
    pixels = (*width + 7) / 8 * *height;
  } else {
    const auto maximum = HeaderNumber(source, position, limit);
    if (!maximum || *maximum <= 0 || *maximum > 65535) return std::nullopt;
    // For example, P6 at 4 by 2 with maximum 255 needs 4*2*3 = 24 bytes, and with maximum 1000 it
    // needs 48, since each sample takes two bytes.
    pixels = *width * *height * (*kind == '6' ? 3 : 1) * (*maximum > 255 ? 2 : 1);
  }
  const auto separator = source.Byte(position);
  // One blank byte must end the header, and the pixels start right after it.
  if (!separator || std::isspace(*separator) == 0) return std::nullopt;
  const std::int64_t end = position + 1 + pixels;
  if (end > limit) return std::nullopt;
  CarveHit hit{end - start, kQualitySizeField};
  hit.extension = *kind == '4' ? "pbm" : *kind == '5' ? "pgm" : "ppm";
  return hit;
}

}  // namespace fse
