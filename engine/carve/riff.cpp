// RIFF (WAV, AVI, WebP): the size field of the RIFF chunk, checked by walking its chunks, which must
// end exactly there. An AVI larger than 1 GiB goes on with "AVIX" RIFF chunks, which belong to it.
#include "carve/validators.h"

namespace fse {
namespace {

// Walks the chunks from position to end; true when they fill it exactly (with pad bytes).
bool ChunksFill(CarveSource& source, std::int64_t position, std::int64_t end) {
  while (position + 8 <= end) {
    const auto size = source.Le(position + 4, 4);
    if (!size) return false;
    for (int i = 0; i < 4; ++i) {
      const auto c = source.Byte(position + i);
      if (!c || *c < 0x20 || *c > 0x7E) return false;
    }
    position += 8 + static_cast<std::int64_t>(*size) + static_cast<std::int64_t>(*size & 1);
  }
  // A last odd-sized chunk may lack its pad byte.
  return position == end || position == end + 1;
}

}  // namespace

std::optional<CarveHit> ValidateRiff(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "RIFF")) return std::nullopt;
  const auto size = source.Le(start + 4, 4);
  if (!size || *size < 12) return std::nullopt;
  std::string extension;
  if (source.Matches(start + 8, "WAVE")) {
    extension = "wav";
  } else if (source.Matches(start + 8, "AVI ")) {
    extension = "avi";
  } else if (source.Matches(start + 8, "WEBP")) {
    extension = "webp";
  } else {
    return std::nullopt;
  }
  std::int64_t end = start + 8 + static_cast<std::int64_t>(*size);
  if (end > limit || !ChunksFill(source, start + 12, end)) return std::nullopt;
  if (*size & 1 && end < limit && source.Byte(end) == 0) ++end;
  while (extension == "avi" && source.Matches(end, "RIFF") && source.Matches(end + 8, "AVIX")) {
    const auto more = source.Le(end + 4, 4);
    if (!more || end + 8 + static_cast<std::int64_t>(*more) > limit) break;
    end += 8 + static_cast<std::int64_t>(*more);
  }
  CarveHit hit{end - start};
  hit.extension = extension;
  return hit;
}

}  // namespace fse
