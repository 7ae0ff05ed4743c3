// The non-resident stream of a file in use, kept as a listing shows it: name, size and identity. Its
// data runs are read again from its MFT record when the stream is opened, since few of the many files
// in use are ever read, and their decoded runs would cost every one of them.
#pragma once

#include "ntfs/attribute.h"

namespace fse {

class TNTFS_NONRESIDENT_ATTRIBUTE;

class RereadDataAttribute : public DataAttribute {
 public:
  // Whether the stream of header, in a record in use that holds all its attributes, can be kept this
  // way: one extent, not compressed, its run list whole and covering its size. What the scan would note
  // or rate other than a whole stream stays with the decoded form.
  [[nodiscard]] static bool Fits(const AttributeHeader& header, ParseContext& context);

  RereadDataAttribute(TNTFS_MFT_Record* record, const AttributeHeader& header, ByteSpan recordBytes,
                      std::uint32_t sourceRecord);

  // Nothing of a stream in use is taken; like every stream read through data runs it rates at most 99.
  int GetQuality() override { return 99; }
  std::int64_t ReadData(TNTFSVolume& volume, std::int64_t offset, std::span<std::uint8_t> out) override;
  void Append(TNTFS_ATTRIBUTE* att, ParseContext& context) override;

  // Reads the record again and decodes the stream from it into the context's scan; nullptr (noted as
  // damage) when the record can no longer be read or no longer holds this stream.
  [[nodiscard]] TNTFS_NONRESIDENT_ATTRIBUTE* Decode(ParseContext& context) const;

 private:
  std::uint32_t sourceRecord_;
  std::uint16_t sourceSeq_;
  std::uint16_t headerOffset_;
};

}  // namespace fse
