// A volume image served from memory for the volume fuzz targets: a base image (the file named by
// RETRIEVO_FUZZ_BASE, read once) in a memory file that the drive table knows as an image drive. Each
// input is a list of patches, [offset: 4 bytes LE][length: 1 byte][bytes], laid over the base for one run
// and taken off again, so that the fuzzer works on whole volumes without handling megabytes per input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/common_volume.h"
#include "platform/drive_table.h"

namespace fuzz {

class MemoryVolume {
 public:
  static MemoryVolume& Instance() {
    static MemoryVolume volume;
    return volume;
  }

  [[nodiscard]] char16_t Letter() const { return letter_; }

  // Lays the patches of data over the base image; Restore takes them off.
  void Apply(const std::uint8_t* data, std::size_t size) {
    for (std::size_t p = 0; p + 5 <= size;) {
      const std::uint32_t offset =
          data[p] | data[p + 1] << 8 | data[p + 2] << 16 | static_cast<std::uint32_t>(data[p + 3]) << 24;
      const std::size_t length = std::min<std::size_t>(data[p + 4], size - p - 5);
      const std::size_t at = offset % base_.size();
      const std::size_t count = std::min(length, base_.size() - at);
      if (pwrite(file_, data + p + 5, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count)) {
        patched_.push_back({at, count});
      }
      p += 5 + length;
    }
  }

  void Restore() {
    for (const auto& [at, count] : patched_) {
      if (pwrite(file_, base_.data() + at, count, static_cast<off_t>(at)) != static_cast<ssize_t>(count)) std::abort();
    }
    patched_.clear();
  }

 private:
  MemoryVolume() {
    const char* base = std::getenv("RETRIEVO_FUZZ_BASE");
    if (base != nullptr) {
      std::ifstream in(base, std::ios::binary);
      base_.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (base_.size() < 4096) base_.assign(1 << 20, 0);
    file_ = memfd_create("fuzz-volume", 0);
    if (file_ < 0 || pwrite(file_, base_.data(), base_.size(), 0) != static_cast<ssize_t>(base_.size())) std::abort();
    std::string error;
    const auto letter = fse::DriveTable::Instance().AddImage("/proc/self/fd/" + std::to_string(file_), u'V', error);
    if (!letter) std::abort();
    letter_ = *letter;
  }

  std::vector<std::uint8_t> base_;
  std::vector<std::pair<std::size_t, std::size_t>> patched_;
  int file_ = -1;
  char16_t letter_ = 0;
};

inline FseBool FSE_CALL KeepItem(PItemData item, std::int64_t, std::int64_t, void* user) {
  static_cast<std::vector<PItemData>*>(user)->push_back(item);
  return 0;
}

// Entries whose streams one input reads: enough for every entry of the small base images, while an
// input that makes thousands of entries costs no more than a few hundred reads.
inline constexpr std::size_t kMaxItemsRead = 256;

// Opens the volume, lists every entry and reads the start of the first entries' streams: the paths a
// scan, a listing and a preview or save take through the reader.
inline void ScanWholeVolume(fse::TCommonVolume& volume, char16_t letter) {
  volume.OpenVolume(letter, true, true);
  std::vector<PItemData> items;
  volume.SetOnEnumerateCallBack(&KeepItem);
  volume.SetCallBackUserData(&items);
  _EnumOptions options{};
  options.eEnumType = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);
  options.lDateFrom = -1;
  options.lSizeFrom = -1;
  options.lSizeTo = -1;
  options.lParentFolderID = FSE_PARENT_WHOLE_VOLUME;
  options.bRecurseFolders = 1;
  static_cast<void>(volume.StartEnumeration(&options));
  std::vector<std::uint8_t> buffer(1 << 16);
  if (items.size() > kMaxItemsRead) items.resize(kMaxItemsRead);
  for (const PItemData item : items) {
    static_cast<void>(volume.isFolderEmpty(item));
    static_cast<void>(volume.SubFolderCount(item));
    auto* common = static_cast<fse::TCommonStream*>(item->Reserved3);
    fse::ReadStream* stream = common == nullptr ? nullptr : common->GetStream();
    if (stream == nullptr) continue;
    stream->Seek(0, fse::SeekOrigin::Begin);
    static_cast<void>(stream->Read(buffer.data(), static_cast<std::int64_t>(buffer.size())));
    stream->Seek(stream->Size() / 2, fse::SeekOrigin::Begin);
    static_cast<void>(stream->Read(buffer.data(), 4096));
  }
}

// One fuzz input: the patches laid over the base image, a fresh reader of type Volume over it.
template <typename Volume>
int FuzzVolume(const std::uint8_t* data, std::size_t size) {
  MemoryVolume& memory = MemoryVolume::Instance();
  memory.Apply(data, size);
  {
    Volume volume;
    ScanWholeVolume(volume, memory.Letter());
  }
  memory.Restore();
  return 0;
}

}  // namespace fuzz
