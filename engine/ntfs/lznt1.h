// LZNT1, the compression of NTFS compressed streams: a compression unit is a series of chunks of at most
// 4096 bytes of output each, stored either as they are or as LZ77 tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fsengine/le_reader.h"

namespace fse {

// Decompresses one compression unit from in into out. Returns the bytes produced; the rest of out is
// zero-filled (as NTFS stores a unit's trailing zeros by leaving them out). damaged is set when the
// input ends in the middle of a chunk or a back-reference points before the chunk's start.
std::size_t Lznt1Decompress(ByteSpan in, std::span<std::uint8_t> out, bool& damaged);

}  // namespace fse
