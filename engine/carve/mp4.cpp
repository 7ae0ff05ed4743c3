// MP4, MOV, 3GP, M4A: top-level boxes (size, type; 64-bit sizes too) walked from the ftyp box while
// their types are ones a file holds at its top level. The file ends after the last such box; it must
// have held a movie box, and media data unless it keeps its samples in fragments.
#include <array>

#include "carve/validators.h"

namespace fse {
namespace {

constexpr std::array<std::string_view, 18> kTopLevelBoxes = {"ftyp", "moov", "mdat", "free", "skip", "wide",
                                                             "uuid", "meta", "moof", "mfra", "styp", "sidx",
                                                             "pdin", "udta", "pnot", "PICT", "junk", "prfl"};

bool TopLevel(CarveSource& source, std::int64_t position) {
  std::array<std::uint8_t, 4> type{};
  if (!source.Get(position + 4, type)) return false;
  const std::string_view name(reinterpret_cast<const char*>(type.data()), 4);
  for (const auto box : kTopLevelBoxes) {
    if (box == name) return true;
  }
  return false;
}

std::string ExtensionOf(CarveSource& source, std::int64_t start) {
  std::array<std::uint8_t, 4> brand{};
  if (!source.Get(start + 8, brand)) return "mp4";
  const std::string_view name(reinterpret_cast<const char*>(brand.data()), 4);
  if (name == "qt  ") return "mov";
  if (name.starts_with("3gp") || name.starts_with("3g2")) return "3gp";
  if (name == "M4A " || name == "M4B ") return "m4a";
  if (name == "heic" || name == "heix" || name == "mif1") return "heic";
  return "mp4";
}

}  // namespace

std::optional<CarveHit> ValidateMp4(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start + 4, "ftyp")) return std::nullopt;
  bool movie = false;
  bool media = false;
  bool fragments = false;
  std::int64_t position = start;
  while (position + 8 <= limit && TopLevel(source, position)) {
    const auto size32 = source.Be(position, 4);
    if (!size32) break;
    std::int64_t size = static_cast<std::int64_t>(*size32);
    if (size == 1) {
      const auto size64 = source.Be(position + 8, 8);
      if (!size64 || *size64 > static_cast<std::uint64_t>(limit - position)) break;
      size = static_cast<std::int64_t>(*size64);
    }
    if (size < 8 || position + size > limit) break;
    movie = movie || source.Matches(position + 4, "moov");
    media = media || source.Matches(position + 4, "mdat");
    fragments = fragments || source.Matches(position + 4, "moof");
    position += size;
  }
  if (!movie || (!media && !fragments)) return std::nullopt;
  CarveHit hit{position - start};
  hit.extension = ExtensionOf(source, start);
  if (hit.extension == "heic") hit.extension = "heic";
  return hit;
}

}  // namespace fse
