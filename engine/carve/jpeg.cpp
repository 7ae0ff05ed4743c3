// JPEG: marker segments to the end-of-image marker. Entropy-coded data after each start-of-scan runs to
// the next marker that is neither a stuffed 0xFF00 nor a restart marker; progressive files have many
// scans. An EXIF thumbnail lies inside its APP1 segment and is skipped with it. Cameras append further
// images described by an MPF index (APP2) after the first image's end: the file ends after the last.
#include <algorithm>
#include <array>

#include "carve/validators.h"

namespace fse {
namespace {

constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;

bool IsSof(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The next marker after entropy-coded data starting at position; -1 when none before limit.
std::int64_t SkipEntropyData(CarveSource& source, std::int64_t position, std::int64_t limit) {
  while (true) {
    position = source.Find(position, limit, "\xFF");
    if (position < 0) return -1;
    const auto next = source.Byte(position + 1);
    if (!next) return -1;
    if (*next == 0x00 || (*next >= 0xD0 && *next <= 0xD7) || *next == 0xFF) {
      position += *next == 0xFF ? 1 : 2;
      continue;
    }
    return position;
  }
}

// Reads a value of an IFD entry of type ASCII that the EXIF block holds; empty when absent.
struct TiffView {
  CarveSource& source;
  std::int64_t base;
  bool little;
  std::optional<std::uint64_t> U(std::int64_t offset, int bytes) const {
    return little ? source.Le(base + offset, bytes) : source.Be(base + offset, bytes);
  }
};

// The value offset of tag in the IFD at ifdOffset (relative to the TIFF header), or nothing.
std::optional<std::uint32_t> TagValue(const TiffView& tiff, std::uint32_t ifdOffset, std::uint16_t tag) {
  const auto count = tiff.U(ifdOffset, 2);
  if (!count || *count > 512) return std::nullopt;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::int64_t entry = ifdOffset + 2 + 12 * static_cast<std::int64_t>(i);
    const auto id = tiff.U(entry, 2);
    if (!id) return std::nullopt;
    if (*id == tag) {
      const auto value = tiff.U(entry + 8, 4);
      if (!value) return std::nullopt;
      return static_cast<std::uint32_t>(*value);
    }
  }
  return std::nullopt;
}

// DateTimeOriginal of the EXIF sub-IFD, else DateTime of IFD0.
std::int64_t ExifTime(CarveSource& source, std::int64_t tiffStart, std::int64_t segmentEnd) {
  const auto order = source.Be(tiffStart, 2);
  if (!order || (*order != 0x4949 && *order != 0x4D4D)) return 0;
  const TiffView tiff{source, tiffStart, *order == 0x4949};
  const auto ifd0 = tiff.U(4, 4);
  if (!ifd0) return 0;
  auto readDate = [&](std::optional<std::uint32_t> at) -> std::int64_t {
    if (!at || tiffStart + *at + 19 > segmentEnd) return 0;
    std::array<std::uint8_t, 19> text{};
    if (!source.Get(tiffStart + *at, text)) return 0;
    return ParseDateTime(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  };
  const auto exifIfd = TagValue(tiff, static_cast<std::uint32_t>(*ifd0), 0x8769);
  if (exifIfd) {
    if (const std::int64_t time = readDate(TagValue(tiff, *exifIfd, 0x9003))) return time;
  }
  return readDate(TagValue(tiff, static_cast<std::uint32_t>(*ifd0), 0x0132));
}

// The end of the last image an MPF index names, relative to its TIFF header; 0 when there is none.
std::int64_t MpfEnd(CarveSource& source, std::int64_t tiffStart) {
  const auto order = source.Be(tiffStart, 2);
  if (!order || (*order != 0x4949 && *order != 0x4D4D)) return 0;
  const TiffView tiff{source, tiffStart, *order == 0x4949};
  const auto ifd = tiff.U(4, 4);
  if (!ifd) return 0;
  const auto countTag = TagValue(tiff, static_cast<std::uint32_t>(*ifd), 0xB001);
  const auto entries = TagValue(tiff, static_cast<std::uint32_t>(*ifd), 0xB002);
  if (!countTag || !entries || *countTag > 64) return 0;
  std::int64_t end = 0;
  for (std::uint32_t i = 0; i < *countTag; ++i) {
    const std::int64_t entry = *entries + 16 * static_cast<std::int64_t>(i);
    const auto size = tiff.U(entry + 4, 4);
    const auto offset = tiff.U(entry + 8, 4);
    if (!size || !offset) return 0;
    if (*offset != 0) end = std::max<std::int64_t>(end, static_cast<std::int64_t>(*offset + *size));
  }
  return end;
}

struct JpegWalk {
  std::int64_t end = -1;
  std::int64_t time = 0;
  std::int64_t mpfEnd = 0;  // absolute
};

std::optional<JpegWalk> WalkJpeg(CarveSource& source, std::int64_t start, std::int64_t limit, bool readMpf) {
  if (!source.Matches(start, "\xFF\xD8\xFF")) return std::nullopt;
  JpegWalk walk;
  bool sawFrame = false;
  bool sawScan = false;
  std::int64_t position = start + 2;
  while (position + 2 <= limit) {
    auto marker = source.Byte(position + 1);
    if (source.Byte(position) != 0xFF || !marker) return std::nullopt;
    // Fill bytes may precede a marker.
    while (*marker == 0xFF) {
      ++position;
      marker = source.Byte(position + 1);
      if (!marker) return std::nullopt;
    }
    if (*marker == kEoi) {
      if (!sawFrame || !sawScan) return std::nullopt;
      walk.end = position + 2;
      return walk;
    }
    if (*marker == kSoi || *marker == 0x00 || (*marker >= 0xD0 && *marker <= 0xD7)) return std::nullopt;
    const auto length = source.Be(position + 2, 2);
    if (!length || *length < 2) return std::nullopt;
    const std::int64_t segment = position + 4;
    const std::int64_t next = position + 2 + static_cast<std::int64_t>(*length);
    if (next > limit) return std::nullopt;
    if (IsSof(*marker)) sawFrame = true;
    if (*marker == 0xE1 && walk.time == 0 && source.Matches(segment, std::string_view("Exif\0\0", 6)))
      walk.time = ExifTime(source, segment + 6, next);
    if (*marker == 0xE2 && readMpf && walk.mpfEnd == 0 && source.Matches(segment, std::string_view("MPF\0", 4))) {
      if (const std::int64_t end = MpfEnd(source, segment + 4)) walk.mpfEnd = segment + 4 + end;
    }
    if (*marker == kSos) {
      if (!sawFrame) return std::nullopt;
      sawScan = true;
      position = SkipEntropyData(source, next, limit);
      if (position < 0) return std::nullopt;
    } else {
      position = next;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<CarveHit> ValidateJpeg(CarveSource& source, std::int64_t start, std::int64_t limit) {
  const auto walk = WalkJpeg(source, start, limit, true);
  if (!walk) return std::nullopt;
  CarveHit hit;
  hit.length = walk->end - start;
  hit.time = walk->time;
  // The images an MPF index appends: the file reaches to the end of the last one, when it is there.
  if (walk->mpfEnd > walk->end && walk->mpfEnd <= limit) {
    std::int64_t position = walk->end;
    while (position < walk->mpfEnd) {
      const std::int64_t next = source.Find(position, walk->mpfEnd, "\xFF\xD8\xFF");
      const auto image = next < 0 ? std::nullopt : WalkJpeg(source, next, walk->mpfEnd, false);
      if (!image) break;
      position = image->end;
    }
    if (position == walk->mpfEnd) hit.length = walk->mpfEnd - start;
  }
  return hit;
}

}  // namespace fse
