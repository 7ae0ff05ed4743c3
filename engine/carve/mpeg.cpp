// MPEG program streams: pack headers, system headers and PES packets, each sized by its header, up to
// the program end code 00 00 01 B9.
#include "carve/validators.h"

namespace fse {

std::optional<CarveHit> ValidateMpeg(CarveSource& source, std::int64_t start, std::int64_t limit) {
  std::int64_t position = start;
  int packs = 0;
  while (position + 4 <= limit) {
    const auto code = source.Be(position, 4);
    if (!code || (*code >> 8) != 1) break;
    const std::uint32_t id = *code & 0xFF;
    if (id == 0xB9) {
      if (packs == 0) return std::nullopt;
      return CarveHit{position + 4 - start};
    }
    if (id == 0xBA) {
      const auto mode = source.Byte(position + 4);
      if (!mode) break;
      if ((*mode & 0xC0) == 0x40) {
        const auto stuffing = source.Byte(position + 13);
        if (!stuffing) break;
        position += 14 + (*stuffing & 7);
      } else if ((*mode & 0xF0) == 0x20) {
        position += 12;
      } else {
        break;
      }
      ++packs;
    } else if (id >= 0xBB) {
      const auto length = source.Be(position + 4, 2);
      if (!length) break;
      position += 6 + static_cast<std::int64_t>(*length);
    } else {
      break;
    }
  }
  if (packs < 2 || position > limit) return std::nullopt;
  CarveHit hit{position - start, kQualityGuessedEnd};
  return hit;
}

}  // namespace fse
