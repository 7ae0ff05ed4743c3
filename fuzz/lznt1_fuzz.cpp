// libFuzzer target: one compression unit through the LZNT1 decoder, into a unit of 16 clusters of 4 KiB
// and into a short buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ntfs/lznt1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fse::ByteSpan in(data, size);
  for (const std::size_t unit : {std::size_t{65536}, std::size_t{1000}}) {
    std::vector<std::uint8_t> out(unit);
    bool damaged = false;
    static_cast<void>(fse::Lznt1Decompress(in, out, damaged));
  }
  return 0;
}
