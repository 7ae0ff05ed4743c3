// Where the MFT lies on the volume and how its bytes and single records are read: record 0 describes
// the MFT's own data runs, in a fragmented MFT partly through extension records named by its
// attribute list.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "boot/ntfs_boot_sector.h"
#include "platform/commonfs_funcs.h"

namespace fse {

// The record of the volume's cluster bitmap ($Bitmap).
inline constexpr std::uint32_t kBitmapRecord = 6;

struct MftRun {
  std::int64_t vcn = 0;
  std::int64_t lcn = 0;
  std::int64_t length = 0;
  bool stored = true;
};

class MftLayout {
 public:
  // Reads and repairs record 0 and collects the MFT's runs; when record 0 cannot be read or fails its
  // check, its copy in $MFTMirr is used. 0, kErrorOpenMft (unreadable) or kErrorMftCorrupt (record 0
  // fails its check or has no usable $DATA, and so does its copy).
  int Load(RawVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data);
  // Record 0 came from $MFTMirr.
  [[nodiscard]] bool FromMirror() const { return fromMirror_; }

  // Valid data length of $MFT's unnamed $DATA.
  [[nodiscard]] std::int64_t ValidDataLength() const { return validDataLength_; }
  // Bytes of the MFT its runs describe (slots beyond read as zeros).
  [[nodiscard]] std::int64_t MappedBytes() const;
  [[nodiscard]] const std::vector<MftRun>& Runs() const { return runs_; }
  // Why the last Load failed, as a note on record 0; empty after a good one.
  [[nodiscard]] const std::string& Problem() const { return problem_; }

  // What was wrong with the MFT's extensions beyond record 0 (their records are missing); empty when none.
  [[nodiscard]] const std::vector<std::string>& ExtentProblems() const { return extentProblems_; }
  // The byte offset on the volume of the MFT's byte at offset; -1 where no stored run holds it.
  [[nodiscard]] std::int64_t VolumeOffset(std::int64_t offset) const;

  // Bytes of the MFT at offset into out; false when a volume read failed (the rest is zero-filled).
  bool Read(RawVolumeHandle handle, std::int64_t offset, std::span<std::uint8_t> out) const;
  // One repaired record; false when it cannot be read or fails its check.
  bool ReadRecord(RawVolumeHandle handle, std::uint32_t index, std::vector<std::uint8_t>& record) const;

 private:
  int LoadRecord0(RawVolumeHandle handle, std::int64_t lcn, std::vector<std::uint8_t>& record);
  bool AddExtent(ByteSpan runList, std::int64_t firstVcn);
  void FollowAttributeList(RawVolumeHandle handle, ByteSpan record0);
  [[nodiscard]] bool StoredWithoutGap(std::int64_t from, std::int64_t to) const;

  std::vector<MftRun> runs_;
  std::string problem_;
  std::vector<std::string> extentProblems_;
  std::int64_t validDataLength_ = 0;
  std::int64_t allocatedClusters_ = 0;
  std::int64_t bytesPerCluster_ = 0;
  std::int64_t totalClusters_ = 0;
  std::uint32_t recordSize_ = 0;
  std::uint32_t bytesPerSector_ = 0;
  bool fromMirror_ = false;
};

// Reads the unnamed $DATA of a system file (e.g. $Bitmap, record 6), at most limit bytes, handing it to
// sink piece by piece. False when the record or its data cannot be read.
bool ReadSystemFileData(RawVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data, const MftLayout& layout,
                        std::uint32_t recordNumber, std::int64_t limit, const std::function<void(ByteSpan)>& sink);

// The cluster bitmap of an NTFS volume whose geometry is known, appended in chunks of at most 4096
// bytes as the system's bitmap request delivers it. 0, or 7 when it cannot be read.
int ReadVolumeBitmap(RawVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data, const MftLayout& layout,
                     std::vector<std::uint8_t>& bitmap);

}  // namespace fse
