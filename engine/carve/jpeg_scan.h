// The entropy-coded data of a JPEG decoded down to its Huffman codes (no pixels): every scan of a baseline,
// extended or progressive frame must hold exactly the blocks the frame calls for, with restart markers
// in their order. A join of two pieces at the wrong place almost never passes this; the marker walk alone
// cannot tell.
#pragma once

#include <cstdint>

#include "carve/carve_source.h"

namespace fse {

struct JpegScanResult {
  std::int64_t end = -1;       // after the EOI, when every scan decoded; -1 otherwise
  std::int64_t failedAt = -1;  // where decoding went wrong (a byte offset), when it did
  bool decodable = true;       // false for what is not decoded here (arithmetic coding, lossless, huge frames)
  std::int64_t scanData = -1;  // where the first scan's entropy-coded data starts
};

[[nodiscard]] JpegScanResult DecodeJpegScans(CarveSource& source, std::int64_t start, std::int64_t limit);

}  // namespace fse
