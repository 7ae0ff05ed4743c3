// GIF: screen descriptor and colour table, then extension and image blocks (each a chain of sub-blocks)
// up to the trailer byte 0x3B.
#include "carve/validators.h"

namespace fse {
namespace {

// Position after a chain of sub-blocks ending with a zero-length one; -1 when it runs past limit.
std::int64_t SkipSubBlocks(CarveSource& source, std::int64_t position, std::int64_t limit) {
  while (position < limit) {
    const auto size = source.Byte(position);
    if (!size) return -1;
    position += 1 + *size;
    if (*size == 0) return position;
  }
  return -1;
}

}  // namespace

std::optional<CarveHit> ValidateGif(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "GIF87a") && !source.Matches(start, "GIF89a")) return std::nullopt;
  const auto flags = source.Byte(start + 10);
  if (!flags) return std::nullopt;
  std::int64_t position = start + 13;
  if (*flags & 0x80) position += std::int64_t{3} * (2 << (*flags & 7));
  bool sawImage = false;
  while (position < limit) {
    const auto block = source.Byte(position);
    if (!block) return std::nullopt;
    if (*block == 0x3B) {
      if (!sawImage) return std::nullopt;
      return CarveHit{position + 1 - start};
    }
    if (*block == 0x21) {
      position = SkipSubBlocks(source, position + 2, limit);
    } else if (*block == 0x2C) {
      const auto local = source.Byte(position + 9);
      if (!local) return std::nullopt;
      position += 10;
      if (*local & 0x80) position += std::int64_t{3} * (2 << (*local & 7));
      const auto codeSize = source.Byte(position);
      if (!codeSize || *codeSize < 2 || *codeSize > 12) return std::nullopt;
      position = SkipSubBlocks(source, position + 1, limit);
      sawImage = true;
    } else {
      return std::nullopt;
    }
    if (position < 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace fse
