/*
 * Locates the MFT on the volume from its own record 0, then reads MFT bytes, single records and
 * system files through that map. Load must run first: it sets the geometry, reads and repairs
 * record 0 (from $MFTMirr if the primary copy fails) and turns its unnamed $DATA run list into
 * runs_. When those runs map fewer clusters than the allocated size says, it pulls further extents
 * from the records the attribute list names. runs_ stays sorted by VCN, and Read, VolumeOffset and
 * ReadRecord all translate MFT offsets through it. ReadSystemFileData and ReadVolumeBitmap build
 * on ReadRecord to stream a system file's data, the cluster bitmap being one such file.
 */
#include "ntfs/mft_reader.h"

#include <algorithm>
#include <string>

#include "common/common_volume.h"
#include "ntfs/attribute.h"
#include "ntfs/attribute_layout.h"
#include "ntfs/attribute_list_layout.h"
#include "ntfs/data_runs.h"
#include "ntfs/mft_record.h"

namespace fse {
namespace {

// Largest piece ReadSystemFileData hands to its sink at once, so its buffer never exceeds 1 MiB.
constexpr std::int64_t kSystemReadPiece = 1 << 20;
// Largest slice ReadVolumeBitmap appends at once; the bitmap's bytes come out the same whatever
// the slice size.
constexpr std::uint32_t kMaxBitmapChunk = 4096;
// NTFS keeps an attribute list below 256 KiB.
constexpr std::int64_t kMaxAttributeListBytes = std::int64_t{256} * 1024;

// An attribute list entry for one extent of the MFT's $DATA: its first VCN and the record holding
// its header, cut to the low 32 bits of the 48-bit record number.
struct ListEntry {
  std::int64_t startVcn = 0;
  std::uint32_t record = 0;
};

// The first attribute of a repaired record that the test accepts, walking the headers in order.
template <typename Test>
std::optional<AttributeHeader> FindAttribute(ByteSpan record, Test accepts) {
  const RecordHeader header = RecordHeader::Parse(record);
  std::size_t p = header.firstAttribute;
  // Stops at the end marker, at a header that does not parse, or when the next type and length
  // would run past the record.
  while (p + attribute_layout::kTypeAndLengthSize <= record.size()) {
    const auto type = ReadLEOr<std::uint32_t>(record, p + attribute_layout::kType);
    if (type == kAttrEnd) break;
    const auto attribute = AttributeHeader::Parse(record, p);
    if (!attribute) break;
    if (accepts(type, *attribute)) return attribute;
    p += attribute->length;
  }
  return std::nullopt;
}

// The unnamed $DATA header of a repaired record whose extent starts at firstVcn.
std::optional<AttributeHeader> FindDataExtent(ByteSpan record, std::int64_t firstVcn) {
  // A resident $DATA has no VCN range, so it matches only a request for VCN 0; a non-resident one
  // must start exactly at firstVcn.
  return FindAttribute(record, [firstVcn](std::uint32_t type, const AttributeHeader& attribute) {
    return type == kAttrData && attribute.nameBytes.empty() &&
           (attribute.nonResident ? attribute.firstVcn == firstVcn : firstVcn == 0);
  });
}

std::optional<AttributeHeader> FindAttributeList(ByteSpan record) {
  return FindAttribute(record, [](std::uint32_t type, const AttributeHeader&) { return type == kAttrAttributeList; });
}

// Entries of an attribute list that place extents of the MFT's unnamed $DATA in other records.
std::vector<ListEntry> MftDataEntries(ByteSpan list) {
  std::vector<ListEntry> entries;
  namespace entry = attribute_list_layout;
  std::size_t p = 0;
  while (p + entry::kEntrySize <= list.size()) {
    const auto type = ReadLEOr<std::uint32_t>(list, p + entry::kType);
    const auto length = ReadLEOr<std::uint16_t>(list, p + entry::kLength);
    // An entry shorter than its fixed part ends the walk; a zero length would otherwise never move
    // p.
    if (length < entry::kEntrySize) break;
    const auto nameLength = ReadLEOr<std::uint8_t>(list, p + entry::kNameLength);
    const auto reference = ReadLEOr<std::uint64_t>(list, p + entry::kRecordReference);
    const auto record = static_cast<std::uint32_t>(reference & 0xFFFFFFFFFFFFULL);
    // Entries naming record 0 are skipped, since LoadRecord0 has already decoded record 0's own
    // $DATA.
    if (type == kAttrData && nameLength == 0 && record != 0) {
      entries.push_back({ReadLEOr<std::int64_t>(list, p + entry::kFirstVcn), record});
    }
    p += length;
  }
  // Sorted by first VCN so FollowAttributeList maps each extent before records lying beyond it are
  // looked up.
  std::ranges::sort(entries, {}, &ListEntry::startVcn);
  return entries;
}

}  // namespace

// The end of the furthest run, counting sparse and outside-volume runs and any gaps below it: runs
// at VCNs 0–99 and 200–249 give 250 clusters.
std::int64_t MftLayout::MappedBytes() const {
  std::int64_t clusters = 0;
  for (const MftRun& run : runs_) clusters = std::max(clusters, run.vcn + run.length);
  return clusters * bytesPerCluster_;
}

bool MftLayout::AddExtent(ByteSpan runList, std::int64_t firstVcn) {
  DataRunPool pool;
  // The extent's own last VCN is not trusted here: the runs say how far the MFT reaches.
  bool damaged = false;
  // A fresh local pool holds only this extent's runs, which the loop reads from index 0; damaged
  // is not looked at, only whether any run came out.
  const TDataRunPart part = DecodeRunList(runList, firstVcn, kMaxVcn, totalClusters_, pool, damaged);
  std::int64_t vcn = firstVcn;
  for (std::uint32_t i = 0; i < part.runCount; ++i) {
    const DataRun& run = pool[i];
    // VCNs count up from firstVcn by each run's length; a sparse or outside-volume run is kept,
    // marked not stored, so later runs keep their VCNs.
    runs_.push_back({vcn, run.lcn, run.length, run.Stored()});
    vcn += run.length;
  }
  // Extents can arrive in any order, and StoredWithoutGap walks runs_ assuming VCN order.
  std::ranges::sort(runs_, {}, &MftRun::vcn);
  return part.runCount > 0;
}

int MftLayout::Load(RawVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data) {
  // Earlier results are cleared so a layout can be loaded again.
  fromMirror_ = false;
  problem_.clear();
  extentProblems_.clear();
  bytesPerCluster_ = data.BytesPerCluster;
  totalClusters_ = data.TotalClusters;
  recordSize_ = data.BytesPerFileRecordSegment;
  bytesPerSector_ = data.BytesPerSector;
  // Every offset below is a multiple of these, and MappedBytes / bytesPerCluster_ would divide by
  // zero.
  if (recordSize_ == 0 || bytesPerCluster_ == 0) return kErrorOpenMft;
  std::vector<std::uint8_t> record(recordSize_);
  // The mirror is tried only when it lies inside the volume and is not the primary's cluster; if
  // it also fails, the primary's error code is returned.
  int code = LoadRecord0(handle, data.MftStartLcn, record);
  // The volume keeps a copy of the first records in $MFTMirr, where the boot sector says.
  if (code != kErrorNone && data.Mft2StartLcn > 0 && data.Mft2StartLcn < totalClusters_ &&
      data.Mft2StartLcn != data.MftStartLcn && LoadRecord0(handle, data.Mft2StartLcn, record) == kErrorNone) {
    fromMirror_ = true;
    code = kErrorNone;
  }
  if (code != kErrorNone) return code;
  // Extensions are sought only when record 0's runs map fewer clusters than allocated, e.g. 1,000
  // allocated but runs ending at cluster 400. Their failures go to extentProblems_ and Load still
  // succeeds.
  if (MappedBytes() / bytesPerCluster_ < allocatedClusters_) FollowAttributeList(handle, record);
  return kErrorNone;
}

int MftLayout::LoadRecord0(RawVolumeHandle handle, std::int64_t lcn, std::vector<std::uint8_t>& record) {
  // Cleared here so a failed primary attempt leaves no runs or sizes behind for the mirror
  // attempt.
  runs_.clear();
  validDataLength_ = 0;
  allocatedClusters_ = 0;
  if (ReadVolumeBytes(handle, lcn * bytesPerCluster_, record) != record.size()) {
    problem_ = "cannot be read at cluster " + std::to_string(lcn);
    return kErrorOpenMft;
  }
  if (!HasFileSignature(record)) {
    problem_ = "no FILE record at the MFT's start";
    return kErrorMftCorrupt;
  }
  // The update-sequence repair restores the last bytes of each sector, so it must come before any
  // attribute is parsed.
  if (const FixUpResult fixUp = FixUpRecord(record, bytesPerSector_); fixUp != FixUpResult::Ok) {
    problem_ = DescribeFixUpResult(fixUp);
    return kErrorMftCorrupt;
  }
  const auto extent = FindDataExtent(record, 0);
  // Without a non-resident unnamed $DATA at VCN 0 that yields at least one run, the MFT cannot be
  // mapped, and any partial runs are dropped.
  if (!extent || !extent->nonResident || !AddExtent(extent->runList, 0)) {
    runs_.clear();
    problem_ = "has no usable $DATA run list: the MFT cannot be located";
    return kErrorMftCorrupt;
  }
  validDataLength_ = extent->initializedSize;
  // Whole clusters: an allocated size of 1,048,576 with 4,096-byte clusters gives 256, which Load
  // compares with MappedBytes.
  allocatedClusters_ = extent->allocatedSize / bytesPerCluster_;
  return kErrorNone;
}

void MftLayout::FollowAttributeList(RawVolumeHandle handle, ByteSpan record0) {
  const auto listAttribute = FindAttributeList(record0);
  if (!listAttribute) return;
  std::vector<std::uint8_t> list;
  if (listAttribute->nonResident) {
    // A long attribute list lies in clusters of its own; only as much as its size says is read.
    DataRunPool pool;
    bool damaged = false;
    // The list's run list is decoded only up to the list's own last VCN.
    const TDataRunPart part =
        DecodeRunList(listAttribute->runList, 0, listAttribute->lastVcn, totalClusters_, pool, damaged);
    // At most 256 KiB is read whatever the size field claims; a negative size reads nothing.
    const std::int64_t wanted = std::clamp<std::int64_t>(listAttribute->dataSize, 0, kMaxAttributeListBytes);
    for (std::uint32_t i = 0; i < part.runCount && std::ssize(list) < wanted; ++i) {
      // Each run gives at most wanted/bpc + 1 clusters: with wanted 5,000 and 4,096-byte clusters,
      // 2 clusters (8,192 bytes). The loop stops once the list holds wanted bytes.
      const std::int64_t take = std::min(pool[i].length, wanted / bytesPerCluster_ + 1) * bytesPerCluster_;
      std::vector<std::uint8_t> piece(static_cast<std::size_t>(take));
      // A run that is not stored adds zeros in its place; the read's result is not checked.
      if (pool[i].Stored()) ReadVolumeBytes(handle, pool[i].lcn * bytesPerCluster_, piece);
      list.insert(list.end(), piece.begin(), piece.end());
    }
    // Trimmed to the stated size, or kept at what the runs gave if they fell short.
    list.resize(static_cast<std::size_t>(std::min<std::int64_t>(wanted, std::ssize(list))));
  } else {
    list.assign(listAttribute->value.begin(), listAttribute->value.end());
  }
  // Each extension record must lie in a part of the MFT already known: go through them in VCN order.
  std::vector<std::uint8_t> record;
  for (const ListEntry& entry : MftDataEntries(list)) {
    // An extent whose first VCN is already mapped is not read again.
    if (std::ranges::any_of(runs_, [&](const MftRun& r) { return r.vcn == entry.startVcn; })) continue;
    // ReadRecord translates through runs_ as known so far: a record lying in a still unmapped
    // extent reads as zeros and fails its check, which is why entries go in VCN order.
    const auto extent =
        ReadRecord(handle, entry.record, record) ? FindDataExtent(record, entry.startVcn) : std::nullopt;
    // Each failing extent is noted, later ones are still tried, and the MFT stays mapped as far as
    // the known runs reach.
    if (!extent || !extent->nonResident || !AddExtent(extent->runList, entry.startVcn)) {
      extentProblems_.push_back("the MFT's extent at VCN " + std::to_string(entry.startVcn) + " in record " +
                                std::to_string(entry.record) + " cannot be read: records from there on are missing");
    }
  }
}

// Whether stored runs cover the bytes [from, to) of the MFT without a gap.
bool MftLayout::StoredWithoutGap(std::int64_t from, std::int64_t to) const {
  // next is the first byte not yet covered; a stored run moves it on when the run starts at or
  // before next and ends beyond it. Runs over bytes 0–8191 and 8192–16383, asked for 4096–12288:
  // next goes to 8192, then 16384, so true. An empty range gives true.
  std::int64_t next = from;
  for (const MftRun& run : runs_) {
    const std::int64_t runStart = run.vcn * bytesPerCluster_;
    const std::int64_t runEnd = runStart + run.length * bytesPerCluster_;
    if (runEnd <= next || runStart > next || !run.stored) continue;
    next = runEnd;
    if (next >= to) return true;
  }
  return next >= to;
}

bool MftLayout::Read(RawVolumeHandle handle, std::int64_t offset, std::span<std::uint8_t> out) const {
  const std::int64_t end = offset + std::ssize(out);
  // Zeroing bytes that the reads then overwrite would be a second pass over the whole MFT.
  if (!StoredWithoutGap(offset, end)) std::fill(out.begin(), out.end(), 0);
  bool ok = true;
  for (const MftRun& run : runs_) {
    const std::int64_t runStart = run.vcn * bytesPerCluster_;
    const std::int64_t from = std::max(offset, runStart);
    const std::int64_t to = std::min(end, runStart + run.length * bytesPerCluster_);
    // Each stored run's overlap with [offset, end) is read straight into its place in out.
    if (to <= from || !run.stored) continue;
    const auto target = out.subspan(static_cast<std::size_t>(from - offset), static_cast<std::size_t>(to - from));
    // A short read makes the result false, but the other runs are still read; gaps with no stored
    // run do not count as a failure.
    if (ReadVolumeBytes(handle, run.lcn * bytesPerCluster_ + (from - runStart), target) != target.size()) ok = false;
  }
  return ok;
}

// Linear search over runs_; sparse or unmapped bytes give -1.
std::int64_t MftLayout::VolumeOffset(std::int64_t offset) const {
  for (const MftRun& run : runs_) {
    const std::int64_t runStart = run.vcn * bytesPerCluster_;
    if (run.stored && offset >= runStart && offset < runStart + run.length * bytesPerCluster_) {
      return run.lcn * bytesPerCluster_ + (offset - runStart);
    }
  }
  return -1;
}

bool MftLayout::ReadRecord(RawVolumeHandle handle, std::uint32_t index, std::vector<std::uint8_t>& record) const {
  // Sized and zeroed first, so the vector always holds recordSize_ bytes.
  record.assign(recordSize_, 0);
  // The index is widened before multiplying: 5,000,000 × 1,024 would wrap in 32 bits. recordSize_
  // stays zero until Load sets it.
  if (recordSize_ == 0 || !Read(handle, static_cast<std::int64_t>(index) * recordSize_, record)) return false;
  // A zero-filled unmapped slot fails the FILE signature check.
  return HasFileSignature(record) && FixUpRecord(record, bytesPerSector_) == FixUpResult::Ok;
}

bool ReadSystemFileData(RawVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data, const MftLayout& layout,
                        std::uint32_t recordNumber, std::int64_t limit, const std::function<void(ByteSpan)>& sink) {
  std::vector<std::uint8_t> record;
  if (!layout.ReadRecord(handle, recordNumber, record)) return false;
  const auto extent = FindDataExtent(record, 0);
  if (!extent) return false;
  if (!extent->nonResident) {
    // Resident data goes to the sink in one piece, cut to limit.
    sink(extent->value.first(static_cast<std::size_t>(std::min<std::int64_t>(limit, std::ssize(extent->value)))));
    return true;
  }
  DataRunPool pool;
  bool damaged = false;
  // Damage is not reported; whatever runs were decoded are read.
  const TDataRunPart part = DecodeRunList(extent->runList, 0, extent->lastVcn, data.TotalClusters, pool, damaged);
  const std::int64_t bpc = data.BytesPerCluster;
  // Bytes past the initialized size are never delivered, so the sink can get fewer than limit.
  std::int64_t remaining = std::min(limit, extent->initializedSize);
  std::vector<std::uint8_t> piece;
  for (std::uint32_t i = 0; i < part.runCount && remaining > 0; ++i) {
    const DataRun& run = pool[i];
    for (std::int64_t done = 0; done < run.length * bpc && remaining > 0;) {
      // A piece is at most 1 MiB and never crosses a run's end or the remaining count; each starts
      // zeroed, so a run that is not stored yields zeros.
      piece.assign(static_cast<std::size_t>(std::min({kSystemReadPiece, run.length * bpc - done, remaining})), 0);
      // A short read returns false after earlier pieces have already reached the sink.
      if (run.Stored() && ReadVolumeBytes(handle, run.lcn * bpc + done, piece) != piece.size()) return false;
      sink(piece);
      done += std::ssize(piece);
      remaining -= std::ssize(piece);
    }
  }
  return true;
}

int ReadVolumeBitmap(RawVolumeHandle handle, const NTFS_VOLUME_DATA_BUFFER& data, const MftLayout& layout,
                     std::vector<std::uint8_t>& bitmap) {
  bitmap.clear();
  // One bit per cluster, rounded up: 1,000,001 clusters need 125,001 bytes.
  const std::int64_t wanted = (data.TotalClusters + 7) / 8;
  // Like the system's request: each reply carries at most 4096 bytes, from the next cluster on.
  const bool ok = ReadSystemFileData(handle, data, layout, kBitmapRecord, wanted, [&](ByteSpan piece) {
    while (!piece.empty()) {
      const std::size_t chunk = std::min<std::size_t>(piece.size(), kMaxBitmapChunk);
      bitmap.insert(bitmap.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(chunk));
      piece = piece.subspan(chunk);
    }
  });
  // Fewer bytes than the cluster count needs, for instance an initialized size below it, counts as
  // failure and leaves the bitmap empty.
  if (!ok || std::ssize(bitmap) < wanted) {
    bitmap.clear();
    return kErrorBitmapFailed;
  }
  return kErrorNone;
}

}  // namespace fse
