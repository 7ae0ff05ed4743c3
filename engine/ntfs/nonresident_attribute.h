// Non-resident data: the stream lies in clusters described by data runs, possibly in several extents
// (from extension records), possibly LZNT1-compressed, sparse or only partly initialised.
#pragma once

#include <span>
#include <vector>

#include "ntfs/attribute.h"

namespace fse {

class TNTFS_NONRESIDENT_ATTRIBUTE : public DataAttribute {
 public:
  TNTFS_NONRESIDENT_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header, ParseContext& context);
  ~TNTFS_NONRESIDENT_ATTRIBUTE() override;

  int GetQuality() override;
  std::int64_t ReadData(TNTFSVolume& volume, std::int64_t offset, std::span<std::uint8_t> out) override;
  void Append(TNTFS_ATTRIBUTE* att, ParseContext& context) override;

  // The extents in VCN order; empty without undelete support.
  [[nodiscard]] std::span<const TDataRunPart> DataRunParts() const;
  [[nodiscard]] bool Compressed() const {
    return (flags_ & attribute_layout::kFlagsCompression) != 0 && compressionUnit_ != 0;
  }
  // A read met damage in the stream's own data (its quality is then 0).
  [[nodiscard]] bool Damaged() const { return damaged_; }
  [[nodiscard]] bool Encrypted() const { return (flags_ & attribute_layout::kFlagEncrypted) != 0; }
  [[nodiscard]] std::int64_t InitializedSize() const { return initializedSize_; }
  // Rates a deleted stream of which this many stored clusters are now taken by something else (its
  // runs lie in pool).
  void SetOverwrittenClusters(std::int64_t clusters, const DataRunPool& pool);
  // The clusters the stream's runs in pool cover (stored or not).
  [[nodiscard]] std::int64_t RunClusters(const DataRunPool& pool) const;
  // Cuts the stream's size to what its extents' VCN ranges cover; true when it was longer.
  bool CutToRuns(std::int64_t bytesPerCluster);

 private:
  void TakeStreamFacts(const TNTFS_NONRESIDENT_ATTRIBUTE& extent);
  // Reads bytes of the VCN space (no size limits) into out; returns the bytes valid from its start.
  std::int64_t ReadClusters(TNTFSVolume& volume, std::int64_t position, std::span<std::uint8_t> out);
  std::int64_t ReadCompressed(TNTFSVolume& volume, std::int64_t position, std::span<std::uint8_t> out);
  bool DecompressUnit(TNTFSVolume& volume, std::int64_t unit, std::span<std::uint8_t> out);
  [[nodiscard]] std::int64_t StoredClusters(const DataRunPool& pool, std::int64_t firstVcn, std::int64_t count) const;

  // A stream in several extents (from extension records) is rare: its extents then take the place of the
  // one extent, which keeps the attributes of a million files a word smaller.
  union {
    TDataRunPart part_;
    std::vector<TDataRunPart>* allParts_;
  };
  std::int64_t initializedSize_ = 0;
  std::uint16_t flags_ = 0;
  std::uint8_t compressionUnit_ = 0;
  std::int8_t FQuality = -1;
  bool hasParts_ : 1 = false;
  bool manyParts_ : 1 = false;
  bool damaged_ : 1 = false;      // a read met a damaged compression unit: the stream rates 0
  bool unreadable_ : 1 = false;   // compressed in a way NTFS never writes
  bool hasClusters_ : 1 = false;  // its runs cover clusters: an unrated stream then has nothing taken
};

}  // namespace fse
