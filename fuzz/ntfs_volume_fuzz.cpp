// libFuzzer target: a whole NTFS volume served from memory (a base image with the input's patches laid
// over it), opened, listed and read the way the programs do.
#include "memory_volume.h"
#include "ntfs/ntfs_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzVolume<fse::TNTFSVolume>(data, size);
}
