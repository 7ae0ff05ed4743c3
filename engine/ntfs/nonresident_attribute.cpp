/*
 * Reads a non-resident NTFS stream from the data runs held in a shared run pool, and rates how
 * much of a deleted stream survives. The constructor cuts the stream size to what its clusters and
 * the volume can hold, marks compression layouts it cannot read, and decodes its run list into one
 * extent. Append merges extents from other records into a heap vector sorted by start VCN.
 * ReadData sends the initialised part either straight to ReadClusters or through ReadCompressed
 * and DecompressUnit, which join StoredClusters, ReadClusters and LZNT1 decompression. Quality
 * comes from SetOverwrittenClusters, or from hasClusters_ when nothing rated the stream.
 */
#include "ntfs/nonresident_attribute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "ntfs/lznt1.h"
#include "ntfs/mft_record.h"
#include "ntfs/ntfs_volume.h"
#include "platform/commonfs_funcs.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

// Disk reads of one request go in pieces of this size, with progress after each.
constexpr std::int64_t kReadPiece = std::int64_t{10} * 1024 * 1024;
// NTFS compresses in units of 2^4 clusters; 0 means not compressed.
constexpr std::uint8_t kCompressionUnit = 4;
// NTFS compresses only on volumes whose clusters are at most this large.
constexpr std::int64_t kMaxCompressedClusterBytes = 4096;

// What a stream can hold at most: what its clusters were allocated for, and never more than its volume.
std::int64_t StreamSizeLimit(const AttributeHeader& header, const ParseContext& context) {
  // The volume bound applies only when the cluster count is non-negative and the product cannot
  // overflow; otherwise the allocated size alone limits. Example: 1000 clusters of 4096 bytes cap
  // the stream at 4,096,000 bytes.
  std::int64_t limit = header.allocatedSize;
  if (context.bytesPerCluster > 0 && context.totalClusters >= 0 &&
      context.totalClusters <= std::numeric_limits<std::int64_t>::max() / context.bytesPerCluster) {
    limit = std::min(limit, context.totalClusters * context.bytesPerCluster);
  }
  return limit;
}

}  // namespace

TNTFS_NONRESIDENT_ATTRIBUTE::TNTFS_NONRESIDENT_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header,
                                                         ParseContext& context)
    : DataAttribute(record, header), part_(), flags_(header.flags), compressionUnit_(header.compressionUnit) {
  const auto refnr = static_cast<std::uint32_t>(record == nullptr ? 0 : record->refnr());
  // Only the extent starting at VCN 0 carries the stream's sizes here; later extents keep theirs
  // at zero until Append hands the first extent's facts over through TakeStreamFacts.
  if (header.firstVcn == 0) {
    const std::int64_t limit = StreamSizeLimit(header, context);
    FDataLen = std::min(header.dataSize, limit);
    // Clamped after FDataLen, so the initialised size never exceeds the stream size.
    initializedSize_ = std::min(header.initializedSize, FDataLen);
    if (FDataLen != header.dataSize) {
      context.NoteDamage(refnr, "stream size " + std::to_string(header.dataSize) +
                                    " exceeds its clusters or the volume; cut to " + std::to_string(FDataLen));
    }
  }
  // A compression flag with unit 0 counts as uncompressed (Compressed() is false) and reads as
  // plain clusters; any other unit than 4 makes the whole stream unreadable.
  if ((flags_ & attribute_layout::kFlagsCompression) != 0 && compressionUnit_ != 0 &&
      compressionUnit_ != kCompressionUnit) {
    context.NoteDamage(refnr, "compressed stream with compression unit " + std::to_string(compressionUnit_) +
                                  "; its data cannot be read");
    unreadable_ = true;
  } else if (Compressed() && context.bytesPerCluster > kMaxCompressedClusterBytes) {
    context.NoteDamage(refnr, "compressed stream on clusters of " + std::to_string(context.bytesPerCluster) +
                                  " bytes, where NTFS never compresses; its data cannot be read");
    unreadable_ = true;
  }
  // Without undelete support no runs are decoded, hasParts_ stays false, DataRunParts is empty and
  // ReadData returns 0.
  if (context.undeleteSupport) {
    bool damaged = false;
    part_ =
        DecodeRunList(header.runList, header.firstVcn, header.lastVcn, context.totalClusters, context.runs, damaged);
    hasParts_ = true;
    hasClusters_ = RunClusters(context.runs) > 0;
    if (damaged) context.NoteDamage(refnr, "damaged data run list at VCN " + std::to_string(header.firstVcn));
  }
}

TNTFS_NONRESIDENT_ATTRIBUTE::~TNTFS_NONRESIDENT_ATTRIBUTE() {
  // The union holds a vector pointer only when manyParts_ is set; otherwise part_ is the live
  // member and nothing is owned.
  if (manyParts_) delete allParts_;
}

std::span<const TDataRunPart> TNTFS_NONRESIDENT_ATTRIBUTE::DataRunParts() const {
  if (!hasParts_) return {};
  if (manyParts_) return *allParts_;
  return {&part_, 1};
}

void TNTFS_NONRESIDENT_ATTRIBUTE::TakeStreamFacts(const TNTFS_NONRESIDENT_ATTRIBUTE& extent) {
  FDataLen = extent.FDataLen;
  initializedSize_ = extent.initializedSize_;
  flags_ = extent.flags_;
  compressionUnit_ = extent.compressionUnit_;
}

void TNTFS_NONRESIDENT_ATTRIBUTE::Append(TNTFS_ATTRIBUTE* att, ParseContext& context) {
  auto* other = dynamic_cast<TNTFS_NONRESIDENT_ATTRIBUTE*>(att);
  if (other == nullptr) {
    TNTFS_ATTRIBUTE::Append(att, context);
    return;
  }
  const auto otherParts = other->DataRunParts();
  // Without parts, a non-zero size is taken as the sign that the extent starts the stream.
  const bool otherStartsStream = otherParts.empty() ? other->FDataLen != 0 : otherParts.front().FStartVCN == 0;
  if (otherStartsStream) TakeStreamFacts(*other);
  if (!hasParts_ || otherParts.empty()) return;
  hasClusters_ = hasClusters_ || other->hasClusters_;
  if (!manyParts_) {
    // The vector is built from part_ before allParts_ is written, because the pointer shares
    // storage with part_ and would overwrite it.
    auto* parts = new std::vector<TDataRunPart>(1, part_);
    allParts_ = parts;
    manyParts_ = true;
  }
  allParts_->insert(allParts_->end(), otherParts.begin(), otherParts.end());
  // Parts stay in VCN order for the readers; parts with equal start VCNs keep their arrival order.
  std::stable_sort(allParts_->begin(), allParts_->end(),
                   [](const TDataRunPart& a, const TDataRunPart& b) { return a.FStartVCN < b.FStartVCN; });
  // Any earlier rating covered fewer runs, so the stream goes back to unrated.
  FQuality = -1;
}

bool TNTFS_NONRESIDENT_ATTRIBUTE::CutToRuns(std::int64_t bytesPerCluster) {
  std::int64_t clusters = 0;
  // The size becomes the highest end VCN plus one, in bytes: parts ending at VCN 9 and 19 give 20
  // clusters, 81,920 bytes at 4096 per cluster.
  for (const TDataRunPart& part : DataRunParts()) clusters = std::max(clusters, part.FEndVCN + 1);
  if (!hasParts_ || FDataLen <= clusters * bytesPerCluster) return false;
  FDataLen = clusters * bytesPerCluster;
  initializedSize_ = std::min(initializedSize_, FDataLen);
  return true;
}

std::int64_t TNTFS_NONRESIDENT_ATTRIBUTE::RunClusters(const DataRunPool& pool) const {
  std::int64_t total = 0;
  for (const TDataRunPart& part : DataRunParts()) {
    for (std::uint32_t i = 0; i < part.runCount; ++i) total += pool[part.firstRun + i].length;
  }
  return total;
}

void TNTFS_NONRESIDENT_ATTRIBUTE::SetOverwrittenClusters(std::int64_t clusters, const DataRunPool& pool) {
  const std::int64_t total = RunClusters(pool);
  if (total <= 0) {
    FQuality = 0;
    return;
  }
  // The share of run clusters not taken, in percent, with the count clamped to 0..total. Example:
  // 30 of 200 taken gives 85; none taken gives 100, cut to 99 below.
  const double share =
      static_cast<double>(total - std::clamp<std::int64_t>(clusters, 0, total)) / static_cast<double>(total) * 100.0;
  FQuality = static_cast<std::int8_t>(std::min(99.0, std::nearbyint(share)));
}

int TNTFS_NONRESIDENT_ATTRIBUTE::GetQuality() {
  if (damaged_ || unreadable_) return 0;
  // Deleted streams are rated by the scan; a stream nobody rated has nothing taken.
  if (FQuality < 0) return hasClusters_ ? 99 : 0;
  return FQuality;
}

std::int64_t TNTFS_NONRESIDENT_ATTRIBUTE::StoredClusters(const DataRunPool& pool, std::int64_t firstVcn,
                                                         std::int64_t count) const {
  std::int64_t stored = 0;
  for (const TDataRunPart& part : DataRunParts()) {
    std::int64_t vcn = part.FStartVCN;
    for (std::uint32_t i = 0; i < part.runCount; ++i) {
      const DataRun& run = pool[part.firstRun + i];
      // Overlap of the run [vcn, vcn+length) with the window [firstVcn, firstVcn+count); sparse
      // runs add nothing. A run at VCN 10 of 8 clusters and a window 16..31 give 2.
      const std::int64_t from = std::max(vcn, firstVcn);
      const std::int64_t to = std::min(vcn + run.length, firstVcn + count);
      if (run.sparse == 0 && to > from) stored += to - from;
      vcn += run.length;
    }
  }
  return stored;
}

std::int64_t TNTFS_NONRESIDENT_ATTRIBUTE::ReadClusters(TNTFSVolume& volume, std::int64_t position,
                                                       std::span<std::uint8_t> out) {
  const DataRunPool& pool = volume.RunPool();
  const std::int64_t bpc = volume.Volume_Data().BytesPerCluster;
  const std::int64_t end = position + std::ssize(out);
  std::int64_t pos = position;
  // Zero-fills the output from pos up to upTo and advances pos; does nothing when upTo is not past
  // pos.
  auto zero = [&](std::int64_t upTo) {
    if (upTo <= pos) return;
    std::memset(out.data() + (pos - position), 0, static_cast<std::size_t>(upTo - pos));
    pos = upTo;
  };
  for (const TDataRunPart& part : DataRunParts()) {
    std::int64_t vcn = part.FStartVCN;
    for (std::uint32_t i = 0; i < part.runCount && pos < end; ++i) {
      const DataRun& run = pool[part.firstRun + i];
      const std::int64_t runStart = vcn * bpc;
      const std::int64_t runEnd = (vcn + run.length) * bpc;
      vcn += run.length;
      // vcn has already advanced, so runs lying wholly before the read position are skipped.
      if (runEnd <= pos) continue;
      // Bytes between the last covered position and this run's start belong to no run and read as
      // zeros.
      zero(std::min(runStart, end));
      while (pos < std::min(runEnd, end)) {
        const std::int64_t take = std::min({runEnd, end, pos + kReadPiece}) - pos;
        const auto target = out.subspan(static_cast<std::size_t>(pos - position), static_cast<std::size_t>(take));
        if (run.Stored()) {
          // Disk byte of pos: the run's first cluster on the volume plus pos's offset inside the
          // run.
          const std::int64_t at = run.lcn * bpc + (pos - runStart);
          const auto got = static_cast<std::int64_t>(ReadVolumeBytes(volume.VolumeHandle(), at, target));
          if (got < take) {
            // A failing device, not a damaged structure: the save reports it as a read error.
            DebugLog("reading record " + std::to_string(FRecord->refnr()) + ": volume read failed at byte " +
                     std::to_string(at + got));
            // The count of bytes valid from the start of out, up to the failing byte.
            return pos - position + got;
          }
        } else {
          std::memset(target.data(), 0, target.size());
        }
        pos += take;
      }
    }
  }
  zero(end);  // clusters no run covers read as zeros
  return std::ssize(out);
}

bool TNTFS_NONRESIDENT_ATTRIBUTE::DecompressUnit(TNTFSVolume& volume, std::int64_t unit, std::span<std::uint8_t> out) {
  const std::int64_t bpc = volume.Volume_Data().BytesPerCluster;
  // With the unit 4 the constructor accepts, a unit spans 16 clusters, so unit 3 starts at VCN 48.
  const std::int64_t unitClusters = std::int64_t{1} << compressionUnit_;
  const std::int64_t firstVcn = unit * unitClusters;
  const std::int64_t stored = StoredClusters(volume.RunPool(), firstVcn, unitClusters);
  // All clusters stored means the unit was not compressed and reads as is; none stored means a
  // sparse unit of zeros; anything between holds LZNT1 data.
  if (stored == unitClusters) return ReadClusters(volume, firstVcn * bpc, out) == std::ssize(out);
  if (stored == 0) {
    std::memset(out.data(), 0, out.size());
    return true;
  }
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(stored * bpc));
  // Reads the first stored-count clusters of the unit, e.g. 5 × 4096 bytes, as the packed input.
  if (ReadClusters(volume, firstVcn * bpc, packed) != std::ssize(packed)) return false;
  bool damaged = false;
  Lznt1Decompress(packed, out, damaged);
  if (damaged) {
    // Bytes made from a damaged unit would pass for the file's content: the read fails instead.
    if (!damaged_) {
      volume.NoteDamage(
          DamageSite{DamagedStructure::kMftRecord, FRecord->refnr(), volume.RecordOffset(FRecord->refnr())},
          "damaged compressed data (LZNT1) in compression unit " + std::to_string(unit));
    }
    damaged_ = true;
    return false;
  }
  return true;
}

std::int64_t TNTFS_NONRESIDENT_ATTRIBUTE::ReadCompressed(TNTFSVolume& volume, std::int64_t position,
                                                         std::span<std::uint8_t> out) {
  const std::int64_t bpc = volume.Volume_Data().BytesPerCluster;
  // Example: 16 clusters of 4096 bytes make a 65,536-byte unit, decompressed whole into unitData.
  const std::int64_t unitBytes = (std::int64_t{1} << compressionUnit_) * bpc;
  std::vector<std::uint8_t> unitData(static_cast<std::size_t>(unitBytes));
  std::int64_t done = 0;
  while (done < std::ssize(out)) {
    const std::int64_t pos = position + done;
    // Example: position 100,000 lies in unit 1, skip is 34,464 and at most 31,072 bytes come from
    // that unit.
    const std::int64_t unit = pos / unitBytes;
    // A failed unit ends the read with the bytes copied so far.
    if (!DecompressUnit(volume, unit, unitData)) return done;
    const std::int64_t skip = pos - unit * unitBytes;
    const std::int64_t take = std::min(unitBytes - skip, std::ssize(out) - done);
    std::memcpy(out.data() + done, unitData.data() + skip, static_cast<std::size_t>(take));
    done += take;
  }
  return done;
}

std::int64_t TNTFS_NONRESIDENT_ATTRIBUTE::ReadData(TNTFSVolume& volume, std::int64_t offset,
                                                   std::span<std::uint8_t> out) {
  // Offsets outside 0..FDataLen read nothing.
  if (!hasParts_ || unreadable_ || FRecord == nullptr || offset < 0 || offset >= FDataLen) return 0;
  const std::int64_t count = std::min(std::ssize(out), FDataLen - offset);
  // Bytes past the initialised size were never written: they read as zeros, not as what the clusters hold.
  const std::int64_t stored = std::clamp<std::int64_t>(initializedSize_ - offset, 0, count);
  const auto head = out.first(static_cast<std::size_t>(stored));
  const std::int64_t got = Compressed() ? ReadCompressed(volume, offset, head) : ReadClusters(volume, offset, head);
  // On a short read the zero tail is not written and only the valid byte count returns.
  if (got < stored) return got;
  std::memset(out.data() + stored, 0, static_cast<std::size_t>(count - stored));
  return count;
}

}  // namespace fse
