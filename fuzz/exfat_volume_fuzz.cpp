// libFuzzer target: a whole exFAT volume served from memory (a base image with the input's patches laid
// over it), opened with the deep scan, listed and read the way the programs do.
#include "exfat/exfat_volume.h"
#include "memory_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzVolume<fse::ExfatVolume>(data, size);
}
