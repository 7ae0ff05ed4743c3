// PNG: the signature, then chunks (length, type, data, CRC over type and data) from IHDR to IEND;
// every CRC must match.
#include "carve/deflate.h"
#include "carve/validators.h"

namespace fse {

std::optional<CarveHit> ValidatePng(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "\x89PNG\r\n\x1A\n")) return std::nullopt;
  std::int64_t position = start + 8;
  bool first = true;
  while (position + 12 <= limit) {
    const auto length = source.Be(position, 4);
    // Each chunk needs 12 bytes of framing (length, type, CRC) plus its data before limit, and
    // lengths above 2^31-1 are refused.
    if (!length || *length > 0x7FFFFFFF || position + 12 + static_cast<std::int64_t>(*length) > limit)
      return std::nullopt;
    std::uint8_t type[4];
    if (!source.Get(position + 4, type)) return std::nullopt;
    for (const std::uint8_t c : type) {
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
    }
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    // The first chunk must be IHDR, or nothing is found.
    if (first && name != "IHDR") return std::nullopt;
    first = false;
    // The CRC is seeded with the four type bytes, then continued over the data. It is compared
    // with the big-endian value stored after the data.
    const auto crc = Crc32Of(source, position + 8, static_cast<std::int64_t>(*length), Crc32(0, type));
    const auto stored = source.Be(position + 8 + static_cast<std::int64_t>(*length), 4);
    if (!crc || !stored || *stored != *crc) return std::nullopt;
    position += 12 + static_cast<std::int64_t>(*length);
    // The hit ends right after IEND's CRC. Reaching limit first, or any bad chunk, gives no hit.
    if (name == "IEND") return CarveHit{position - start};
  }
  return std::nullopt;
}

}  // namespace fse
