// Attributes of an MFT record: the common header, the base of the attribute family and resident data.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fsengine/le_reader.h"
#include "ntfs/arena.h"
#include "ntfs/attribute_layout.h"
#include "ntfs/data_runs.h"

namespace fse {

class TNTFSVolume;
class TNTFS_MFT_Record;
class TDataStream;

inline constexpr std::uint32_t kAttrStandardInformation = 0x10;
inline constexpr std::uint32_t kAttrAttributeList = 0x20;
inline constexpr std::uint32_t kAttrFileName = 0x30;
inline constexpr std::uint32_t kAttrData = 0x80;
inline constexpr std::uint32_t kAttrIndexRoot = 0x90;
inline constexpr std::uint32_t kAttrEnd = 0xFFFFFFFF;

// The header of one attribute, checked against its record: every offset and length it gives lies inside
// the attribute, and the attribute inside the record.
struct AttributeHeader {
  std::uint32_t type = 0;
  std::uint32_t length = 0;
  bool nonResident = false;
  std::uint16_t flags = 0;
  std::uint16_t id = 0;
  ByteSpan nameBytes;  // UTF-16LE stream name
  ByteSpan whole;      // the whole attribute
  // Resident
  ByteSpan value;
  std::uint16_t valueOffset = 0;
  // Non-resident
  std::int64_t firstVcn = 0;
  std::int64_t lastVcn = -1;
  std::uint8_t compressionUnit = 0;
  std::int64_t allocatedSize = 0;
  std::int64_t dataSize = 0;
  std::int64_t initializedSize = 0;
  ByteSpan runList;

  // The attribute at offset of record, or nothing when it is damaged (then problem, when given, says why).
  [[nodiscard]] static std::optional<AttributeHeader> Parse(ByteSpan record, std::size_t offset,
                                                            const char** problem = nullptr);
};

// What parsing a record needs besides its bytes.
struct ParseContext {
  Arena& arena;
  DataRunPool& runs;
  std::int64_t totalClusters = 0;
  bool undeleteSupport = false;
  TNTFSVolume* volume = nullptr;     // nullptr when records are parsed alone (tests, fuzzing)
  std::int64_t bytesPerCluster = 0;  // 0 when records are parsed alone

  // Tells the volume (when there is one) what damage record refnr holds.
  void NoteDamage(std::uint32_t refnr, std::string what) const;
};

class TNTFS_ATTRIBUTE {
 public:
  TNTFS_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header);
  virtual ~TNTFS_ATTRIBUTE();

  // Makes an attribute of type T in the context's arena (constructed from args) with its stream name
  // right behind it: one allocation, no pointer to the name. A volume holds millions of attributes.
  template <typename T, typename... Args>
  static T* Make(ParseContext& context, const AttributeHeader& header, Args&&... args) {
    static_assert(sizeof(T) <= 0xFF, "the name's place is kept in one byte");
    const std::size_t length = std::min<std::size_t>(header.nameBytes.size() / attribute_layout::kNameCharSize, 0xFF);
    // The unnamed stream, that of almost every file, takes no room: its name is the shared "".
    const std::size_t nameBytes = length == 0 ? 0 : (length + 1) * sizeof(char16_t);
    void* place = context.arena.Allocate(sizeof(T) + nameBytes, alignof(T));
    T* made = new (place) T(std::forward<Args>(args)...);
    static_cast<TNTFS_ATTRIBUTE*>(made)->TakeName(header.nameBytes, length, sizeof(T));
    return made;
  }
  TNTFS_ATTRIBUTE(const TNTFS_ATTRIBUTE&) = delete;
  TNTFS_ATTRIBUTE& operator=(const TNTFS_ATTRIBUTE&) = delete;

  // Recoverability of the stream in percent; 0 for attributes without data.
  virtual int GetQuality() { return 0; }
  // Reads from the stream at offset into out; returns the bytes valid from the start of out. The volume
  // is the one scanned: attributes do not keep it, since a volume holds millions of them.
  virtual std::int64_t ReadData(TNTFSVolume& volume, std::int64_t offset, std::span<std::uint8_t> out);
  // Joins a further extent of the same stream (from an extension record of the context's scan).
  virtual void Append(TNTFS_ATTRIBUTE* att, ParseContext& context);
  // The stream's size in bytes; 0 for attributes that hold no stream.
  [[nodiscard]] virtual std::int64_t DataLen() const { return 0; }

  [[nodiscard]] std::u16string_view AttributeName() const { return {AttributeNameZ(), nameLength_}; }
  // The stream name as a zero-terminated string owned by the scan ("" for the unnamed stream).
  [[nodiscard]] const char16_t* AttributeNameZ() const {
    return nameLength_ == 0 ? u""
                            : reinterpret_cast<const char16_t*>(reinterpret_cast<const std::byte*>(this) + nameAt_);
  }
  [[nodiscard]] std::uint32_t AttributeType() const { return FAttType; }
  [[nodiscard]] int AttributeID() const { return FAttributeID; }
  [[nodiscard]] bool NonResident() const { return FNonResident; }
  [[nodiscard]] int Quality() { return GetQuality(); }
  [[nodiscard]] TNTFS_MFT_Record* Record() const { return FRecord; }
  void SetRecord(TNTFS_MFT_Record* record) { FRecord = record; }
  [[nodiscard]] TNTFS_ATTRIBUTE* Next() const { return next_; }
  void SetNext(TNTFS_ATTRIBUTE* next) { next_ = next; }

 protected:
  TNTFS_MFT_Record* FRecord;
  TNTFS_ATTRIBUTE* next_ = nullptr;
  std::uint16_t FAttType;  // the kept types are 0x30 and 0x80
  std::uint16_t FAttributeID;
  bool FNonResident;

 private:
  // Copies count UTF-16LE characters of bytes to at bytes behind this attribute (zero-terminated; no
  // room is taken for an empty name).
  void TakeName(ByteSpan bytes, std::size_t count, std::size_t at);

  std::uint8_t nameLength_ = 0;
  std::uint8_t nameAt_ = 0;
};

// An attribute that holds a stream (type 0x80): only these have a size, which file names, the most
// numerous attributes, do without.
class DataAttribute : public TNTFS_ATTRIBUTE {
 public:
  using TNTFS_ATTRIBUTE::TNTFS_ATTRIBUTE;
  [[nodiscard]] std::int64_t DataLen() const override { return FDataLen; }

 protected:
  std::int64_t FDataLen = 0;
};

// Resident data: the value lies inside the MFT record. Its bytes are not kept: a read fetches the
// record again and checks that it is still the same record and attribute.
class TNTFS_RESIDENT_ATTRIBUTE : public DataAttribute {
 public:
  TNTFS_RESIDENT_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header, ByteSpan recordBytes,
                           std::uint32_t sourceRecord);
  int GetQuality() override { return 100; }
  std::int64_t ReadData(TNTFSVolume& volume, std::int64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::uint32_t sourceRecord_;  // the MFT record that holds the value (a base or extension record)
  std::uint16_t sourceSeq_;     // its sequence number as stored
  std::uint16_t headerOffset_;  // where the attribute starts in that record
};

}  // namespace fse
