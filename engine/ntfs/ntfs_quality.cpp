// Rating deleted streams: what of their clusters the bitmap shows in use, and what a deleted stream
// written later took.
#include <algorithm>
#include <bit>
#include <unordered_map>
#include <vector>

#include "common/cluster_claims.h"
#include "ntfs/nonresident_attribute.h"
#include "ntfs/ntfs_volume.h"

namespace fse {
namespace {

// Set bits of the bitmap from cluster first for count clusters; clusters past its end count as set.
std::int64_t CountUsedClusters(const std::vector<std::uint8_t>& bitmap, std::int64_t first, std::int64_t count) {
  const std::int64_t bits = static_cast<std::int64_t>(bitmap.size()) * 8;
  std::int64_t used = std::max<std::int64_t>(0, first + count - std::max(first, bits));
  std::int64_t c = first;
  const std::int64_t end = std::min(first + count, bits);
  for (; c < end && c % 8 != 0; ++c) used += (bitmap[static_cast<std::size_t>(c / 8)] >> (c % 8)) & 1;
  for (; c + 8 <= end; c += 8) used += std::popcount(bitmap[static_cast<std::size_t>(c / 8)]);
  for (; c < end; ++c) used += (bitmap[static_cast<std::size_t>(c / 8)] >> (c % 8)) & 1;
  return used;
}

// Clusters past the end of a volume cut short cannot be read: they count as taken, like clusters past
// the bitmap's end.
void MarkUnreadableClustersUsed(std::vector<std::uint8_t>& bitmap, std::int64_t readableClusters) {
  if (readableClusters < 0 || readableClusters >= static_cast<std::int64_t>(bitmap.size()) * 8) return;
  bitmap.resize(static_cast<std::size_t>((readableClusters + 7) / 8));
  for (std::int64_t c = readableClusters; c < static_cast<std::int64_t>(bitmap.size()) * 8; ++c) {
    bitmap[static_cast<std::size_t>(c / 8)] |= static_cast<std::uint8_t>(1u << (c % 8));
  }
}

}  // namespace

// Clusters of deleted streams that something else holds now: what the bitmap shows in use, and what a
// deleted stream written later took. Without a bitmap nothing can be vouched for: every stored cluster
// of a deleted stream then counts as taken, and such streams rate 0. The counts live only while the
// streams are rated, not in the runs of every file.
void TNTFSVolume::ComputeOverwritten() {
  std::vector<std::uint8_t> bitmap;
  const bool haveBitmap = ReadVolumeBitmap(FVolume, FVolumeData, mftLayout_, bitmap) == kErrorNone;
  if (!haveBitmap) {
    NoteDamage(DamageSite{DamagedStructure::kBitmap, -1, RecordOffset(kBitmapRecord)},
               "$Bitmap cannot be read: deleted streams are rated as overwritten");
  }
  if (const std::int64_t present = VolumeSizeBytes(FVolume); present > 0 && FVolumeData.BytesPerCluster > 0) {
    MarkUnreadableClustersUsed(bitmap, present / FVolumeData.BytesPerCluster);
  }
  std::vector<TNTFS_NONRESIDENT_ATTRIBUTE*> deleted;
  std::unordered_map<const DataRun*, std::int64_t> taken;
  // Clusters that a deleted stream shares with a deleted stream written later hold the later one's
  // data, although the bitmap shows them free: the older stream loses them.
  std::vector<ClusterClaim> claims;
  std::vector<const DataRun*> claimRuns;
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr || !record->Deleted()) continue;
    const TNTFS_Information_Attribute* info = record->InformationAttribute();
    for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
      auto* data = a->AttributeType() == kAttrData ? dynamic_cast<TNTFS_NONRESIDENT_ATTRIBUTE*>(a) : nullptr;
      if (data == nullptr) continue;
      deleted.push_back(data);
      for (const TDataRunPart& part : data->DataRunParts()) {
        for (std::uint32_t r = 0; r < part.runCount; ++r) {
          const DataRun& run = runPool_[part.firstRun + r];
          if (run.sparse != 0) continue;
          taken[&run] = !haveBitmap || run.outsideVolume ? run.length : CountUsedClusters(bitmap, run.lcn, run.length);
          if (haveBitmap && !run.outsideVolume) {
            claims.push_back({run.lcn, run.lcn + run.length, info == nullptr ? 0 : info->AlteredTimeUtc()});
            claimRuns.push_back(&run);
          }
        }
      }
    }
  }
  // Only the free ones of the lost clusters count: the bitmap's used ones are counted already.
  for (const ClaimedRange& lost : SweepClusterClaims(claims).lost) {
    const std::int64_t clusters = lost.end - lost.first;
    taken[claimRuns[lost.claim]] += clusters - CountUsedClusters(bitmap, lost.first, clusters);
  }
  for (TNTFS_NONRESIDENT_ATTRIBUTE* data : deleted) {
    std::int64_t clusters = 0;
    for (const TDataRunPart& part : data->DataRunParts()) {
      for (std::uint32_t r = 0; r < part.runCount; ++r) {
        const auto it = taken.find(&runPool_[part.firstRun + r]);
        if (it != taken.end()) clusters += it->second;
      }
    }
    data->SetOverwrittenClusters(clusters, runPool_);
  }
}

}  // namespace fse
