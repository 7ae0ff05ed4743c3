// Matroska and WebM: the EBML header element, then the Segment element whose size ends the file. A
// segment of unknown size has no end to go by: its end is a guess (the last top-level element).
#include "carve/validators.h"

namespace fse {
namespace {

// An EBML variable-size integer; marker keeps the length bit (ids), otherwise it is stripped (sizes).
std::optional<std::uint64_t> ReadVint(CarveSource& source, std::int64_t& position, bool keepMarker, bool& unknown) {
  const auto first = source.Byte(position);
  if (!first || *first == 0) return std::nullopt;
  int length = 1;
  while ((*first & (0x80 >> (length - 1))) == 0) ++length;
  const auto value = source.Be(position, length);
  if (!value) return std::nullopt;
  position += length;
  const std::uint64_t mask = (std::uint64_t{1} << (7 * length)) - 1;
  unknown = (*value & mask) == mask;
  return keepMarker ? *value : *value & mask;
}

}  // namespace

std::optional<CarveHit> ValidateMkv(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "\x1A\x45\xDF\xA3")) return std::nullopt;
  std::int64_t position = start + 4;
  bool unknown = false;
  const auto headerSize = ReadVint(source, position, false, unknown);
  if (!headerSize || unknown || *headerSize > 4096) return std::nullopt;
  const std::int64_t headerEnd = position + static_cast<std::int64_t>(*headerSize);
  std::string extension = source.Find(position, headerEnd, "webm") >= 0 ? "webm" : "mkv";
  position = headerEnd;
  const auto id = ReadVint(source, position, true, unknown);
  if (!id || *id != 0x18538067) return std::nullopt;
  const auto size = ReadVint(source, position, false, unknown);
  if (!size) return std::nullopt;
  CarveHit hit;
  hit.extension = extension;
  if (!unknown) {
    const std::int64_t end = position + static_cast<std::int64_t>(*size);
    if (*size > static_cast<std::uint64_t>(limit - position)) return std::nullopt;
    hit.length = end - start;
    return hit;
  }
  // Walk the segment's children while they are elements of the segment's level.
  while (position < limit) {
    std::int64_t at = position;
    const auto child = ReadVint(source, at, true, unknown);
    const auto childSize = child ? ReadVint(source, at, false, unknown) : std::nullopt;
    const bool known = child && (*child == 0x1F43B675 || *child == 0x1C53BB6B || *child == 0x1549A966 ||
                                 *child == 0x1654AE6B || *child == 0x114D9B74 || *child == 0x1254C367 ||
                                 *child == 0x1941A469 || *child == 0x1043A770 || *child == 0xEC);
    if (!known || !childSize || unknown || at + static_cast<std::int64_t>(*childSize) > limit) break;
    position = at + static_cast<std::int64_t>(*childSize);
  }
  hit.length = position - start;
  hit.quality = kQualityGuessedEnd;
  return hit;
}

}  // namespace fse
