/*
 * Keeps a non-resident data stream of an in-use record without its runs. At scan time, Fits
 * decides whether a stream qualifies, and the constructor keeps the record number, its sequence
 * number and the header's offset. On the first read, ReadData asks the volume, which calls Decode
 * once: Decode reads the record again, checks that it still matches, and builds a full
 * non-resident attribute that later reads go to.
 */
#include "ntfs/reread_attribute.h"

#include <limits>
#include <vector>

#include "ntfs/mft_record.h"
#include "ntfs/mft_record_layout.h"
#include "ntfs/nonresident_attribute.h"
#include "ntfs/ntfs_volume.h"

namespace fse {

bool RereadDataAttribute::Fits(const AttributeHeader& header, ParseContext& context) {
  const std::int64_t bpc = context.bytesPerCluster;
  // The || chain short-circuits, so totalClusters * bpc is only computed once the earlier test has
  // shown that it cannot overflow int64.
  if (!context.undeleteSupport || context.volume == nullptr || bpc <= 0 || !header.nonResident ||
      header.firstVcn != 0 ||
      ((header.flags & attribute_layout::kFlagsCompression) != 0 && header.compressionUnit != 0) ||
      (header.flags & attribute_layout::kFlagEncrypted) != 0 || context.totalClusters < 0 ||
      context.totalClusters > std::numeric_limits<std::int64_t>::max() / bpc ||
      header.dataSize > std::min(header.allocatedSize, context.totalClusters * bpc)) {
    return false;
  }
  // Decoded once to check it, then given back: the pool keeps only the runs of streams kept decoded.
  bool damaged = false;
  // Marks the pool size, so the runs decoded for this check can be dropped afterwards.
  const std::size_t mark = context.runs.size();
  const TDataRunPart part =
      DecodeRunList(header.runList, 0, header.lastVcn, context.totalClusters, context.runs, damaged);
  std::int64_t clusters = 0;
  // Adds up the clusters of the decoded runs; an empty run list leaves 0 and is rejected.
  for (std::uint32_t i = 0; i < part.runCount; ++i) clusters += context.runs[part.firstRun + i].length;
  context.runs.resize(mark);
  // The runs must cover the size: with 4096-byte clusters and FEndVCN 9 they cover 40960 bytes, so
  // 40000 fits and 41000 does not.
  return !damaged && clusters > 0 && header.dataSize <= (part.FEndVCN + 1) * bpc;
}

RereadDataAttribute::RereadDataAttribute(TNTFS_MFT_Record* record, const AttributeHeader& header, ByteSpan recordBytes,
                                         std::uint32_t sourceRecord)
    : DataAttribute(record, header),
      sourceRecord_(sourceRecord),
      sourceSeq_(ReadLEOr<std::uint16_t>(recordBytes, mft_record_layout::kSequenceNumber)),
      headerOffset_(static_cast<std::uint16_t>(header.whole.data() - recordBytes.data())) {
  // The size is known without decoding, and Decode compares the reread header against it.
  FDataLen = header.dataSize;
}

std::int64_t RereadDataAttribute::ReadData(TNTFSVolume& volume, std::int64_t offset, std::span<std::uint8_t> out) {
  TNTFS_NONRESIDENT_ATTRIBUTE* decoded = volume.DecodedStreamOf(this);
  // A stream that cannot be decoded reads as 0 bytes.
  return decoded == nullptr ? 0 : decoded->ReadData(volume, offset, out);
}

// Only a record with an attribute list has extension records, and such records keep their streams
// decoded: an extension that names this stream is damage.
void RereadDataAttribute::Append(TNTFS_ATTRIBUTE* /*att*/, ParseContext& context) {
  // Without a record there is no reference to note the damage under.
  if (FRecord == nullptr) return;
  context.NoteDamage(static_cast<std::uint32_t>(FRecord->refnr()),
                     "an extension record adds to a stream without an attribute list naming it; the extent is "
                     "left out");
}

TNTFS_NONRESIDENT_ATTRIBUTE* RereadDataAttribute::Decode(ParseContext& context) const {
  std::vector<std::uint8_t> bytes;
  // Reads the record again by number from the open volume.
  if (context.volume == nullptr || !context.volume->ReadMftRecord(sourceRecord_, bytes)) {
    context.NoteDamage(sourceRecord_, "can no longer be read: a stream it held at the scan cannot be opened");
    return nullptr;
  }
  // The record must still be the one scanned: a mounted volume may have reused it since.
  const auto header = AttributeHeader::Parse(bytes, headerOffset_);
  // The sequence, type, id, residency, first VCN and size must all be as they were at the scan.
  if (ReadLEOr<std::uint16_t>(bytes, mft_record_layout::kSequenceNumber) != sourceSeq_ || !header ||
      header->type != FAttType || header->id != FAttributeID || !header->nonResident || header->firstVcn != 0 ||
      header->dataSize != FDataLen) {
    context.NoteDamage(sourceRecord_, "changed since the scan: a stream it held then cannot be opened");
    return nullptr;
  }
  // Built from the reread header, so its runs come from the record as it is now.
  return Make<TNTFS_NONRESIDENT_ATTRIBUTE>(context, *header, FRecord, *header, context);
}

}  // namespace fse
