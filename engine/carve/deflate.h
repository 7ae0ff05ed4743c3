// Raw DEFLATE streams (RFC 1951) inside the carved bytes, as ZIP members and GZIP members hold them:
// where a stream ends and the CRC-32 of what it inflates to. Streams that fit in memory are inflated in
// one call straight from the source's window (libdeflate, several times faster than zlib at both); larger
// ones piece by piece, so that memory stays bounded whatever the stream's size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "carve/carve_source.h"

namespace fse {

struct InflatedStream {
  std::int64_t packed = 0;  // bytes of the stream, up to the byte its last block ends in
  std::uint64_t size = 0;   // bytes it inflates to
  std::uint32_t crc = 0;    // CRC-32 of those bytes
};

// The stream at offset, which must end before limit and inflate to at most maxSize bytes; nothing when
// it is damaged, runs into limit unfinished or holds more.
[[nodiscard]] std::optional<InflatedStream> InflateStream(CarveSource& source, std::int64_t offset, std::int64_t limit,
                                                          std::uint64_t maxSize);

// CRC-32 (as ZIP, GZIP and PNG use it) of bytes, continuing crc (0 to start).
[[nodiscard]] std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);
// CRC-32 of length bytes at offset, continuing crc; nothing when they cannot all be read.
[[nodiscard]] std::optional<std::uint32_t> Crc32Of(CarveSource& source, std::int64_t offset, std::int64_t length,
                                                   std::uint32_t crc = 0);

}  // namespace fse
