// XCF (the painting program's own format): a header with the image's size, a property list, then the
// offsets of the layers and of the channels. Each layer or channel leads to a hierarchy, its levels and
// their tiles. Nothing marks the file's end: it is the highest end of any structure, and the last tile
// of a level ends where its compressed pixels (run-length or zlib) do.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "carve/validators.h"

namespace fse {
namespace {

constexpr std::uint32_t kMaxSide = 1 << 19;
constexpr int kTileSide = 64;
constexpr int kMaxPointers = 1 << 16;
constexpr std::uint32_t kPropEnd = 0;
constexpr std::uint32_t kPropCompression = 17;
constexpr std::uint32_t kMaxPropertyBytes = 1 << 26;
// Steps (pointers read, runs decoded) one file may take: offsets that point at the same structures
// again and again must not make the walk endless.
constexpr std::int64_t kStepBudget = 1 << 24;

enum class Compression : std::uint8_t { None = 0, Rle = 1, Zlib = 2 };

// A walk over one file: the highest end seen so far, and what every structure needs.
struct XcfWalk {
  CarveSource& source;
  std::int64_t start;
  std::int64_t limit;
  int pointerBytes = 4;
  Compression compression = Compression::Rle;
  std::int64_t end = 0;
  std::int64_t steps = 0;

  bool Step() { return ++steps <= kStepBudget; }
  void Reached(std::int64_t at) { end = std::max(end, at); }

  std::optional<std::uint32_t> U32(std::int64_t& at) {
    const auto value = source.Be(at, 4);
    at += 4;
    if (!value || at > limit) return std::nullopt;
    Reached(at);
    return static_cast<std::uint32_t>(*value);
  }

  // A pointer: an offset from the file's start that lies inside the limit (0 ends a list).
  std::optional<std::int64_t> Pointer(std::int64_t& at) {
    const auto value = source.Be(at, pointerBytes);
    at += pointerBytes;
    if (!Step() || !value || at > limit || *value >= static_cast<std::uint64_t>(limit - start)) return std::nullopt;
    Reached(at);
    return *value == 0 ? 0 : start + static_cast<std::int64_t>(*value);
  }

  // The pointers up to the closing 0.
  std::optional<std::vector<std::int64_t>> Pointers(std::int64_t& at) {
    std::vector<std::int64_t> pointers;
    while (true) {
      const auto pointer = Pointer(at);
      if (!pointer) return std::nullopt;
      if (*pointer == 0) return pointers;
      if (pointers.size() >= kMaxPointers) return std::nullopt;
      pointers.push_back(*pointer);
    }
  }

  bool Properties(std::int64_t& at) {
    while (true) {
      const auto type = U32(at);
      const auto length = U32(at);
      if (!type || !length || *length > kMaxPropertyBytes) return false;
      if (*type == kPropEnd) return true;
      if (*type == kPropCompression) {
        const auto value = source.Byte(at);
        if (!value || *value > 2) return false;
        compression = static_cast<Compression>(*value);
      }
      at += *length;
      if (at > limit) return false;
      Reached(at);
    }
  }

  bool String(std::int64_t& at) {
    const auto length = U32(at);
    if (!length || *length > kMaxPropertyBytes) return false;
    at += *length;
    if (at > limit) return false;
    Reached(at);
    return true;
  }

  // The length of a tile's data of pixels × bpp bytes, 0 when it is not whole.
  std::int64_t TileLength(std::int64_t at, std::int64_t pixels, std::int64_t bpp) {
    if (compression == Compression::None) return pixels * bpp;
    if (compression == Compression::Zlib) return ZlibLength(at, pixels * bpp);
    std::int64_t position = at;
    for (std::int64_t channel = 0; channel < bpp; ++channel) {
      std::int64_t left = pixels;
      while (left > 0) {
        const auto opcode = source.Byte(position);
        if (!opcode || !Step()) return 0;
        std::int64_t count = 0;
        std::int64_t bytes = 0;
        if (*opcode <= 126) {
          count = *opcode + 1;
          bytes = 2;
        } else if (*opcode == 127 || *opcode == 128) {
          const auto length = source.Be(position + 1, 2);
          if (!length) return 0;
          count = static_cast<std::int64_t>(*length);
          bytes = *opcode == 127 ? 4 : 3 + count;
        } else {
          count = 256 - *opcode;
          bytes = 1 + count;
        }
        if (count == 0 || count > left) return 0;
        left -= count;
        position += bytes;
      }
    }
    return position - at;
  }

  std::int64_t ZlibLength(std::int64_t at, std::int64_t expected) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return 0;
    std::vector<std::uint8_t> in(4096);
    std::vector<std::uint8_t> out(16384);
    std::int64_t position = at;
    std::int64_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK && position < limit) {
      const auto count = static_cast<std::size_t>(std::min<std::int64_t>(4096, limit - position));
      if (!source.Get(position, std::span(in.data(), count))) break;
      stream.next_in = in.data();
      stream.avail_in = static_cast<uInt>(count);
      while (stream.avail_in > 0 && status == Z_OK) {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        produced += static_cast<std::int64_t>(out.size() - stream.avail_out);
        if (produced > expected || !Step()) status = Z_DATA_ERROR;
      }
      position += static_cast<std::int64_t>(count - stream.avail_in);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && produced == expected ? position - at : 0;
  }

  // A level; dummy levels (all but a hierarchy's first) hold no tiles, and the painting program ends
  // their empty list with a 32-bit zero even where pointers have 64 bits.
  bool Level(std::int64_t at, std::int64_t bpp, bool dummy) {
    const auto width = U32(at);
    const auto height = U32(at);
    if (!width || !height || *width > kMaxSide || *height > kMaxSide) return false;
    if (dummy && source.Be(at, 4) == 0) return U32(at).has_value();
    const auto tiles = Pointers(at);
    if (!tiles) return false;
    if (tiles->empty()) return true;
    const std::int64_t across = (*width + kTileSide - 1) / kTileSide;
    const std::int64_t down = (*height + kTileSide - 1) / kTileSide;
    if (static_cast<std::int64_t>(tiles->size()) != across * down) return false;
    // Tiles follow each other: only the last one's end is not the start of another.
    const auto last = std::max_element(tiles->begin(), tiles->end()) - tiles->begin();
    const std::int64_t column = last % across;
    const std::int64_t row = last / across;
    const std::int64_t pixels = std::min<std::int64_t>(kTileSide, *width - column * kTileSide) *
                                std::min<std::int64_t>(kTileSide, *height - row * kTileSide);
    const std::int64_t length = TileLength((*tiles)[static_cast<std::size_t>(last)], pixels, bpp);
    if (length <= 0 || (*tiles)[static_cast<std::size_t>(last)] + length > limit) return false;
    Reached((*tiles)[static_cast<std::size_t>(last)] + length);
    return true;
  }

  bool Hierarchy(std::int64_t at) {
    const auto width = U32(at);
    const auto height = U32(at);
    const auto bpp = U32(at);
    if (!width || !height || !bpp || *width == 0 || *height == 0 || *bpp == 0 || *bpp > 32) return false;
    const auto levels = Pointers(at);
    if (!levels || levels->empty()) return false;
    for (std::size_t i = 0; i < levels->size(); ++i) {
      if (!Level((*levels)[i], *bpp, i > 0)) return false;
    }
    return true;
  }

  // A layer (width, height, type, name, properties, hierarchy, mask) or a channel (no type, no mask).
  bool Drawable(std::int64_t at, bool layer) {
    const auto width = U32(at);
    const auto height = U32(at);
    if (!width || !height || *width == 0 || *height == 0 || *width > kMaxSide || *height > kMaxSide) return false;
    if (layer && !U32(at)) return false;
    if (!String(at) || !Properties(at)) return false;
    const auto hierarchy = Pointer(at);
    if (!hierarchy || *hierarchy == 0 || !Hierarchy(*hierarchy)) return false;
    if (!layer) return true;
    const auto mask = Pointer(at);
    return mask && (*mask == 0 || Drawable(*mask, false));
  }
};

}  // namespace

std::optional<CarveHit> ValidateXcf(CarveSource& source, std::int64_t start, std::int64_t limit) {
  std::string tag(14, '\0');
  if (!source.Get(start, std::span(reinterpret_cast<std::uint8_t*>(tag.data()), tag.size())) ||
      !tag.starts_with("gimp xcf ") || tag[13] != '\0')
    return std::nullopt;
  int version = 0;
  if (tag.substr(9, 4) != "file") {
    if (tag[9] != 'v' || !std::all_of(tag.begin() + 10, tag.begin() + 13, [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    version = std::stoi(tag.substr(10, 3));
  }
  XcfWalk walk{source, start, limit};
  walk.pointerBytes = version >= 11 ? 8 : 4;
  std::int64_t at = start + 14;
  const auto width = walk.U32(at);
  const auto height = walk.U32(at);
  const auto base = walk.U32(at);
  if (!width || !height || !base || *width == 0 || *height == 0 || *width > kMaxSide || *height > kMaxSide || *base > 2)
    return std::nullopt;
  if (version >= 4 && !walk.U32(at)) return std::nullopt;
  if (!walk.Properties(at)) return std::nullopt;
  const auto layers = walk.Pointers(at);
  if (!layers) return std::nullopt;
  const auto channels = walk.Pointers(at);
  if (!channels) return std::nullopt;
  for (const std::int64_t layer : *layers) {
    if (!walk.Drawable(layer, true)) return std::nullopt;
  }
  for (const std::int64_t channel : *channels) {
    if (!walk.Drawable(channel, false)) return std::nullopt;
  }
  return CarveHit{walk.end - start};
}

}  // namespace fse
