// Non-resident data: the stream lies in clusters described by data runs, possibly in several extents
// (from extension records), possibly LZNT1-compressed, sparse or only partly initialised.
#pragma once

#include <span>
#include <vector>

#include "ntfs/attribute.h"

namespace fse {

class TNTFS_NONRESIDENT_ATTRIBUTE : public TNTFS_ATTRIBUTE {
 public:
  TNTFS_NONRESIDENT_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header, ParseContext& context);
  ~TNTFS_NONRESIDENT_ATTRIBUTE() override;

  int GetQuality() override;
  std::int64_t ReadData(std::int64_t offset, std::span<std::uint8_t> out) override;
  void Append(TNTFS_ATTRIBUTE* att) override;

  // The extents in VCN order; empty without undelete support.
  [[nodiscard]] std::span<const TDataRunPart> DataRunParts() const;
  [[nodiscard]] bool Compressed() const {
    return (flags_ & attribute_layout::kFlagsCompression) != 0 && compressionUnit_ != 0;
  }
  // A read met damage in the stream's own data (its quality is then 0).
  [[nodiscard]] bool Damaged() const { return damaged_; }
  [[nodiscard]] bool Encrypted() const { return (flags_ & attribute_layout::kFlagEncrypted) != 0; }
  [[nodiscard]] std::int64_t InitializedSize() const { return initializedSize_; }
  // Rates a deleted stream of which this many stored clusters are now taken by something else.
  void SetOverwrittenClusters(std::int64_t clusters);
  // The clusters the stream's runs cover (stored or not).
  [[nodiscard]] std::int64_t RunClusters() const;
  // Cuts the stream's size to what its extents' VCN ranges cover; true when it was longer.
  bool CutToRuns(std::int64_t bytesPerCluster);

 private:
  void TakeStreamFacts(const TNTFS_NONRESIDENT_ATTRIBUTE& extent);
  // Reads bytes of the VCN space (no size limits) into out; returns the bytes valid from its start.
  std::int64_t ReadClusters(std::int64_t position, std::span<std::uint8_t> out);
  std::int64_t ReadCompressed(std::int64_t position, std::span<std::uint8_t> out);
  bool DecompressUnit(std::int64_t unit, std::span<std::uint8_t> out);
  [[nodiscard]] std::int64_t StoredClusters(std::int64_t firstVcn, std::int64_t count) const;

  // A stream in several extents (from extension records) is rare: its extents then take the place of the
  // one extent, which keeps the attributes of a million files a word smaller.
  union {
    TDataRunPart part_;
    std::vector<TDataRunPart>* allParts_;
  };
  std::int64_t initializedSize_ = 0;
  std::uint16_t flags_ = 0;
  std::uint8_t compressionUnit_ = 0;
  bool hasParts_ = false;
  bool manyParts_ = false;
  std::int8_t FQuality = -1;
  bool damaged_ = false;     // a read met a damaged compression unit: the stream rates 0
  bool unreadable_ = false;  // compressed in a way NTFS never writes
};

}  // namespace fse
