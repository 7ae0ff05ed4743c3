// libFuzzer target: the input as a whole disk, searched for lost volumes; every volume found must lie
// inside the disk and start where a boot sector or its copy puts it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/lost_volumes.h"

namespace {

// A disk held in the fuzzer's input.
class InputDisk : public fse::ImageSource {
 public:
  InputDisk(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] std::string Kind() const override { return "raw"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return static_cast<std::int64_t>(size_); }
  [[nodiscard]] int Descriptor() const override { return -1; }
  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<fse::SourceDamage>&) override {
    const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(offset, 0, MediaSize()));
    const std::size_t count = std::min(out.size(), size_ - at);
    if (count > 0) std::memcpy(out.data(), data_ + at, count);
    return fse::KeepReadPrefix(out, count);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputDisk disk(data, size);
  for (const fse::VolumeCandidate& volume : fse::SearchLostVolumes(disk, 0, disk.MediaSize())) {
    if (volume.start < 0 || volume.length <= 0 || volume.End() > disk.MediaSize()) std::abort();
    if (volume.bootOffset < 0 || volume.bootOffset >= volume.length) std::abort();
  }
  return 0;
}
