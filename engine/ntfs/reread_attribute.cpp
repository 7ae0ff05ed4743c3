#include "ntfs/reread_attribute.h"

#include <limits>
#include <vector>

#include "ntfs/mft_record.h"
#include "ntfs/nonresident_attribute.h"
#include "ntfs/ntfs_volume.h"

namespace fse {
namespace {

constexpr std::uint16_t kCompressedFlags = 0x00FF;
constexpr std::uint16_t kEncryptedFlag = 0x4000;

}  // namespace

bool RereadDataAttribute::Fits(const AttributeHeader& header, ParseContext& context) {
  const std::int64_t bpc = context.bytesPerCluster;
  if (!context.undeleteSupport || context.volume == nullptr || bpc <= 0 || !header.nonResident ||
      header.firstVcn != 0 || ((header.flags & kCompressedFlags) != 0 && header.compressionUnit != 0) ||
      (header.flags & kEncryptedFlag) != 0 || context.totalClusters < 0 ||
      context.totalClusters > std::numeric_limits<std::int64_t>::max() / bpc ||
      header.dataSize > std::min(header.allocatedSize, context.totalClusters * bpc)) {
    return false;
  }
  // Decoded once to check it, then given back: the pool keeps only the runs of streams kept decoded.
  bool damaged = false;
  const std::size_t mark = context.runs.size();
  const TDataRunPart part =
      DecodeRunList(header.runList, 0, header.lastVcn, context.totalClusters, context.runs, damaged);
  std::int64_t clusters = 0;
  for (std::uint32_t i = 0; i < part.runCount; ++i) clusters += context.runs[part.firstRun + i].length;
  context.runs.resize(mark);
  return !damaged && clusters > 0 && header.dataSize <= (part.FEndVCN + 1) * bpc;
}

RereadDataAttribute::RereadDataAttribute(TNTFS_MFT_Record* record, const AttributeHeader& header, ByteSpan recordBytes,
                                         std::uint32_t sourceRecord)
    : TNTFS_ATTRIBUTE(record, header),
      sourceRecord_(sourceRecord),
      sourceSeq_(ReadLEOr<std::uint16_t>(recordBytes, 0x10)),
      headerOffset_(static_cast<std::uint16_t>(header.whole.data() - recordBytes.data())) {
  FDataLen = header.dataSize;
}

std::int64_t RereadDataAttribute::ReadData(std::int64_t offset, std::span<std::uint8_t> out) {
  if (FRecord == nullptr || FRecord->Volume() == nullptr) return 0;
  TNTFS_NONRESIDENT_ATTRIBUTE* decoded = FRecord->Volume()->DecodedStreamOf(this);
  return decoded == nullptr ? 0 : decoded->ReadData(offset, out);
}

// Only a record with an attribute list has extension records, and such records keep their streams
// decoded: an extension that names this stream is damage.
void RereadDataAttribute::Append(TNTFS_ATTRIBUTE* /*att*/) {
  TNTFSVolume* volume = FRecord == nullptr ? nullptr : FRecord->Volume();
  if (volume == nullptr) return;
  volume->NoteDamage(DamageSite{DamagedStructure::kMftRecord, FRecord->refnr(), volume->RecordOffset(FRecord->refnr())},
                     "an extension record adds to a stream without an attribute list naming it; the extent is "
                     "left out");
}

TNTFS_NONRESIDENT_ATTRIBUTE* RereadDataAttribute::Decode(ParseContext& context) const {
  std::vector<std::uint8_t> bytes;
  if (context.volume == nullptr || !context.volume->ReadMftRecord(sourceRecord_, bytes)) {
    context.NoteDamage(sourceRecord_, "can no longer be read: a stream it held at the scan cannot be opened");
    return nullptr;
  }
  // The record must still be the one scanned: a mounted volume may have reused it since.
  const auto header = AttributeHeader::Parse(bytes, headerOffset_);
  if (ReadLEOr<std::uint16_t>(bytes, 0x10) != sourceSeq_ || !header || header->type != FAttType ||
      header->id != FAttributeID || !header->nonResident || header->firstVcn != 0 || header->dataSize != FDataLen) {
    context.NoteDamage(sourceRecord_, "changed since the scan: a stream it held then cannot be opened");
    return nullptr;
  }
  return Make<TNTFS_NONRESIDENT_ATTRIBUTE>(context, *header, FRecord, *header, context);
}

}  // namespace fse
