#include "ntfs/mft_reader.h"

#include <algorithm>
#include <limits>
#include <string>

#include "common/common_volume.h"
#include "ntfs/attribute.h"
#include "ntfs/data_runs.h"
#include "ntfs/mft_record.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

constexpr std::int64_t kSystemReadPiece = 1 << 20;
constexpr std::uint32_t kMaxBitmapChunk = 4096;

struct TListEntry {
  std::int64_t startVcn = 0;
  std::uint32_t record = 0;
};

// The first attribute of a repaired record that the test accepts, walking the headers in order.
template <typename Test>
std::optional<TAttributeHeader> FindAttribute(ByteSpan record, Test accepts) {
  const TRecordHeader header = TRecordHeader::Parse(record);
  std::size_t p = header.firstAttribute;
  while (p + 8 <= record.size()) {
    const auto type = ReadLEOr<std::uint32_t>(record, p);
    if (type == kAttrEnd) break;
    const auto attribute = TAttributeHeader::Parse(record, p);
    if (!attribute) break;
    if (accepts(type, *attribute)) return attribute;
    p += attribute->length;
  }
  return std::nullopt;
}

// The unnamed $DATA header of a repaired record whose extent starts at firstVcn.
std::optional<TAttributeHeader> FindDataExtent(ByteSpan record, std::int64_t firstVcn) {
  return FindAttribute(record, [firstVcn](std::uint32_t type, const TAttributeHeader& attribute) {
    return type == kAttrData && attribute.nameBytes.empty() &&
           (attribute.nonResident ? attribute.firstVcn == firstVcn : firstVcn == 0);
  });
}

std::optional<TAttributeHeader> FindAttributeList(ByteSpan record) {
  return FindAttribute(record, [](std::uint32_t type, const TAttributeHeader&) { return type == kAttrAttributeList; });
}

// Entries of an attribute list that place extents of the MFT's unnamed $DATA in other records.
std::vector<TListEntry> MftDataEntries(ByteSpan list) {
  std::vector<TListEntry> entries;
  std::size_t p = 0;
  while (p + 0x1A <= list.size()) {
    const auto type = ReadLEOr<std::uint32_t>(list, p);
    const auto length = ReadLEOr<std::uint16_t>(list, p + 4);
    if (length < 0x1A) break;
    const auto nameLength = ReadLEOr<std::uint8_t>(list, p + 6);
    const auto reference = ReadLEOr<std::uint64_t>(list, p + 0x10);
    const auto record = static_cast<std::uint32_t>(reference & 0xFFFFFFFFFFFFULL);
    if (type == kAttrData && nameLength == 0 && record != 0) {
      entries.push_back({ReadLEOr<std::int64_t>(list, p + 8), record});
    }
    p += length;
  }
  std::ranges::sort(entries, {}, &TListEntry::startVcn);
  return entries;
}

}  // namespace

std::int64_t TMftLayout::MappedBytes() const {
  std::int64_t clusters = 0;
  for (const TMftRun& run : FRuns) clusters = std::max(clusters, run.vcn + run.length);
  return clusters * FBytesPerCluster;
}

bool TMftLayout::AddExtent(ByteSpan runList, std::int64_t firstVcn) {
  TDataRunPool pool;
  const TDataRunPart part =
      DecodeRunList(runList, firstVcn, std::numeric_limits<std::int64_t>::max() / 2, FTotalClusters, pool);
  std::int64_t vcn = firstVcn;
  for (std::uint32_t i = 0; i < part.FRunCount; ++i) {
    const TDataRun& run = pool[i];
    FRuns.push_back({vcn, run.lcn, run.length, run.Stored()});
    vcn += run.length;
  }
  std::ranges::sort(FRuns, {}, &TMftRun::vcn);
  return part.FRunCount > 0;
}

int TMftLayout::Load(TVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data) {
  FFromMirror = false;
  FBytesPerCluster = data.BytesPerCluster;
  FTotalClusters = data.TotalClusters;
  FRecordSize = data.BytesPerFileRecordSegment;
  FBytesPerSector = data.BytesPerSector;
  if (FRecordSize == 0 || FBytesPerCluster == 0) return kErrorOpenMft;
  std::vector<std::uint8_t> record(FRecordSize);
  int code = LoadRecord0(handle, data.MftStartLcn, record);
  // The volume keeps a copy of the first records in $MFTMirr, where the boot sector says.
  if (code != kErrorNone && data.Mft2StartLcn > 0 && data.Mft2StartLcn < FTotalClusters &&
      data.Mft2StartLcn != data.MftStartLcn && LoadRecord0(handle, data.Mft2StartLcn, record) == kErrorNone) {
    DebugLog("Reading MFT: record 0 taken from $MFTMirr");
    FFromMirror = true;
    code = kErrorNone;
  }
  if (code != kErrorNone) return code;
  if (MappedBytes() / FBytesPerCluster < FAllocatedClusters) FollowAttributeList(handle, record);
  return kErrorNone;
}

int TMftLayout::LoadRecord0(TVolumeHandle handle, std::int64_t lcn, std::vector<std::uint8_t>& record) {
  FRuns.clear();
  FValidDataLength = 0;
  FAllocatedClusters = 0;
  if (ReadVolumeBytes(handle, lcn * FBytesPerCluster, record) != record.size()) return kErrorOpenMft;
  if (!HasFileSignature(record) || FixUpRecord(record, FBytesPerSector) != TFixUpResult::Ok) {
    DebugLog("Reading MFT:DoFixUp Error");
    return kErrorMftCorrupt;
  }
  const auto extent = FindDataExtent(record, 0);
  if (!extent || !extent->nonResident || !AddExtent(extent->runList, 0)) {
    DebugLog("Reading MFT: record 0 has no usable $DATA");
    FRuns.clear();
    return kErrorMftCorrupt;
  }
  FValidDataLength = extent->initializedSize;
  FAllocatedClusters = extent->allocatedSize / FBytesPerCluster;
  return kErrorNone;
}

void TMftLayout::FollowAttributeList(TVolumeHandle handle, ByteSpan record0) {
  const auto listAttribute = FindAttributeList(record0);
  if (!listAttribute) return;
  std::vector<std::uint8_t> list;
  if (listAttribute->nonResident) {
    // A long attribute list lies in clusters of its own.
    TDataRunPool pool;
    const TDataRunPart part = DecodeRunList(listAttribute->runList, 0, listAttribute->lastVcn, FTotalClusters, pool);
    for (std::uint32_t i = 0; i < part.FRunCount; ++i) {
      std::vector<std::uint8_t> piece(static_cast<std::size_t>(pool[i].length * FBytesPerCluster));
      if (pool[i].Stored()) ReadVolumeBytes(handle, pool[i].lcn * FBytesPerCluster, piece);
      list.insert(list.end(), piece.begin(), piece.end());
    }
    list.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(listAttribute->dataSize, 0, std::ssize(list))));
  } else {
    list.assign(listAttribute->value.begin(), listAttribute->value.end());
  }
  // Each extension record must lie in a part of the MFT already known: go through them in VCN order.
  std::vector<std::uint8_t> record;
  for (const TListEntry& entry : MftDataEntries(list)) {
    if (std::ranges::any_of(FRuns, [&](const TMftRun& r) { return r.vcn == entry.startVcn; })) continue;
    const auto extent =
        ReadRecord(handle, entry.record, record) ? FindDataExtent(record, entry.startVcn) : std::nullopt;
    if (!extent || !extent->nonResident || !AddExtent(extent->runList, entry.startVcn)) {
      DebugLog("Reading MFT: extent at VCN " + std::to_string(entry.startVcn) + " in record " +
               std::to_string(entry.record) + " cannot be read");
    }
  }
}

// Whether stored runs cover the bytes [from, to) of the MFT without a gap.
bool TMftLayout::StoredWithoutGap(std::int64_t from, std::int64_t to) const {
  std::int64_t next = from;
  for (const TMftRun& run : FRuns) {
    const std::int64_t runStart = run.vcn * FBytesPerCluster;
    const std::int64_t runEnd = runStart + run.length * FBytesPerCluster;
    if (runEnd <= next || runStart > next || !run.stored) continue;
    next = runEnd;
    if (next >= to) return true;
  }
  return next >= to;
}

bool TMftLayout::Read(TVolumeHandle handle, std::int64_t offset, std::span<std::uint8_t> out) const {
  const std::int64_t end = offset + std::ssize(out);
  // Zeroing bytes that the reads then overwrite would be a second pass over the whole MFT.
  if (!StoredWithoutGap(offset, end)) std::fill(out.begin(), out.end(), 0);
  bool ok = true;
  for (const TMftRun& run : FRuns) {
    const std::int64_t runStart = run.vcn * FBytesPerCluster;
    const std::int64_t from = std::max(offset, runStart);
    const std::int64_t to = std::min(end, runStart + run.length * FBytesPerCluster);
    if (to <= from || !run.stored) continue;
    const auto target = out.subspan(static_cast<std::size_t>(from - offset), static_cast<std::size_t>(to - from));
    if (ReadVolumeBytes(handle, run.lcn * FBytesPerCluster + (from - runStart), target) != target.size()) ok = false;
  }
  return ok;
}

bool TMftLayout::ReadRecord(TVolumeHandle handle, std::uint32_t index, std::vector<std::uint8_t>& record) const {
  record.assign(FRecordSize, 0);
  if (FRecordSize == 0 || !Read(handle, static_cast<std::int64_t>(index) * FRecordSize, record)) return false;
  return HasFileSignature(record) && FixUpRecord(record, FBytesPerSector) == TFixUpResult::Ok;
}

bool ReadSystemFileData(TVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data, const TMftLayout& layout,
                        std::uint32_t recordNumber, std::int64_t limit, const std::function<void(ByteSpan)>& sink) {
  std::vector<std::uint8_t> record;
  if (!layout.ReadRecord(handle, recordNumber, record)) return false;
  const auto extent = FindDataExtent(record, 0);
  if (!extent) return false;
  if (!extent->nonResident) {
    sink(extent->value.first(static_cast<std::size_t>(std::min<std::int64_t>(limit, std::ssize(extent->value)))));
    return true;
  }
  TDataRunPool pool;
  const TDataRunPart part = DecodeRunList(extent->runList, 0, extent->lastVcn, data.TotalClusters, pool);
  const std::int64_t bpc = data.BytesPerCluster;
  std::int64_t remaining = std::min(limit, extent->initializedSize);
  std::vector<std::uint8_t> piece;
  for (std::uint32_t i = 0; i < part.FRunCount && remaining > 0; ++i) {
    const TDataRun& run = pool[i];
    for (std::int64_t done = 0; done < run.length * bpc && remaining > 0;) {
      piece.assign(static_cast<std::size_t>(std::min({kSystemReadPiece, run.length * bpc - done, remaining})), 0);
      if (run.Stored() && ReadVolumeBytes(handle, run.lcn * bpc + done, piece) != piece.size()) return false;
      sink(piece);
      done += std::ssize(piece);
      remaining -= std::ssize(piece);
    }
  }
  return true;
}

int ReadVolumeBitmap(TVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data, const TMftLayout& layout,
                     std::vector<std::uint8_t>& bitmap) {
  bitmap.clear();
  const std::int64_t wanted = (data.TotalClusters + 7) / 8;
  // Like the system's request: each reply carries at most 4096 bytes, from the next cluster on.
  const bool ok = ReadSystemFileData(handle, data, layout, 6, wanted, [&](ByteSpan piece) {
    while (!piece.empty()) {
      const std::size_t chunk = std::min<std::size_t>(piece.size(), kMaxBitmapChunk);
      bitmap.insert(bitmap.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(chunk));
      piece = piece.subspan(chunk);
    }
  });
  if (!ok || std::ssize(bitmap) < wanted) {
    DebugLog("the volume bitmap ($Bitmap) cannot be read");
    bitmap.clear();
    return kErrorBitmapFailed;
  }
  return kErrorNone;
}

}  // namespace fse
