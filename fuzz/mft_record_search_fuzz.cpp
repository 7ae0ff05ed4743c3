// libFuzzer target: the NTFS deep scan over a quick-formatted volume served from memory (the base
// image with the input's patches laid over it): the old MFT records it finds outside the new MFT,
// their copies, extensions, names and runs, then listed and read the way the programs do.
#include "memory_volume.h"
#include "ntfs/ntfs_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzVolume<fse::TNTFSVolume>(data, size);
}
