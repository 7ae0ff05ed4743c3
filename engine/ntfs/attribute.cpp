/*
 * Reads one attribute at a given offset of an MFT record into an AttributeHeader whose spans all
 * lie inside the attribute and the record, then builds attribute objects from that header. Parse
 * reads type and length, then the common fields and the name, then the resident or non-resident
 * form; any field that falls outside its span gives nothing, with a reason in problem.
 * TNTFS_RESIDENT_ATTRIBUTE keeps only where its value was found and fetches and parses the record
 * again on each read. KeptResidentAttribute copies the value into the scan's arena at
 * construction, so its reads need no volume.
 */
#include "ntfs/attribute.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ntfs/mft_record.h"
#include "ntfs/mft_record_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

namespace common = attribute_layout;
namespace resident = resident_attribute_layout;
namespace nonresident = nonresident_attribute_layout;

// Parse checked that the attribute holds the resident header.
bool ParseResident(AttributeHeader& h) {
  // SubSpan rejects a value ending past the attribute: offset 0x18 with length 0x100 in a
  // 0x40-byte attribute gives nothing.
  const auto length = ReadLEOr<std::uint32_t>(h.whole, resident::kValueLength);
  h.valueOffset = ReadLEOr<std::uint16_t>(h.whole, resident::kValueOffset);
  const auto value = SubSpan(h.whole, h.valueOffset, length);
  if (!value) return false;
  h.value = *value;
  return true;
}

bool ParseNonResident(AttributeHeader& h) {
  // Checking the full header size first means the ReadLEOr calls below read stored fields, never
  // their fallback zeros.
  if (h.whole.size() < nonresident::kHeaderSize) return false;
  h.firstVcn = ReadLEOr<std::int64_t>(h.whole, nonresident::kFirstVcn);
  h.lastVcn = ReadLEOr<std::int64_t>(h.whole, nonresident::kLastVcn);
  const auto runOffset = ReadLEOr<std::uint16_t>(h.whole, nonresident::kRunListOffset);
  h.compressionUnit = ReadLEOr<std::uint8_t>(h.whole, nonresident::kCompressionUnit);
  h.allocatedSize = ReadLEOr<std::int64_t>(h.whole, nonresident::kAllocatedSize);
  h.dataSize = ReadLEOr<std::int64_t>(h.whole, nonresident::kDataSize);
  h.initializedSize = ReadLEOr<std::int64_t>(h.whole, nonresident::kInitializedSize);
  // A run offset equal to the attribute's length passes and leaves an empty run list; a negative
  // first VCN or size marks the header damaged.
  if (runOffset > h.whole.size() || h.firstVcn < 0 || h.allocatedSize < 0 || h.dataSize < 0 || h.initializedSize < 0) {
    return false;
  }
  h.runList = h.whole.subspan(runOffset);
  return true;
}

}  // namespace

void ParseContext::NoteDamage(std::uint32_t refnr, std::string what) const {
  if (volume != nullptr) {
    // A negative foundAt means the caller did not know where the record lay, so the volume
    // computes the offset from the record number.
    const std::int64_t offset = foundAt >= 0 ? foundAt : volume->RecordOffset(refnr);
    volume->NoteDamage(DamageSite{DamagedStructure::kMftRecord, refnr, offset}, std::move(what));
  }
}

std::optional<AttributeHeader> AttributeHeader::Parse(ByteSpan record, std::size_t offset, const char** problem) {
  // Writes the reason only when the caller passed somewhere to put it, and always yields the empty
  // result.
  const auto fail = [problem](const char* why) {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  };
  AttributeHeader h;
  // ReadLE rather than ReadLEOr here: a header starting too near the record's end must fail
  // instead of reading zeros.
  const auto type = ReadLE<std::uint32_t>(record, offset + common::kType);
  const auto length = ReadLE<std::uint32_t>(record, offset + common::kLength);
  if (!type || !length) return fail("it runs past its record");
  h.type = *type;
  h.length = *length;
  // Every attribute is at least as long as the resident header, the shorter of the two forms.
  const auto whole = SubSpan(record, offset, h.length);
  if (!whole || h.length < resident::kHeaderSize) return fail("it runs past its record");
  h.whole = *whole;
  h.nonResident = ReadLEOr<std::uint8_t>(h.whole, common::kNonResident) != 0;
  const std::size_t nameLength = ReadLEOr<std::uint8_t>(h.whole, common::kNameLength);
  const std::size_t nameOffset = ReadLEOr<std::uint16_t>(h.whole, common::kNameOffset);
  h.flags = ReadLEOr<std::uint16_t>(h.whole, common::kFlags);
  h.id = ReadLEOr<std::uint16_t>(h.whole, common::kAttributeId);
  // The name is nameLength UTF-16 units, so 3 characters at offset 0x40 must fit in bytes 0x40 to
  // 0x45 of the attribute.
  const auto name = SubSpan(h.whole, nameOffset, nameLength * common::kNameCharSize);
  if (!name) return fail("its name lies outside it");
  h.nameBytes = *name;
  if (!(h.nonResident ? ParseNonResident(h) : ParseResident(h))) return fail("its value or run list lies outside it");
  return h;
}

TNTFS_ATTRIBUTE::TNTFS_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header)
    : FRecord(record),
      FAttType(static_cast<std::uint16_t>(header.type)),
      FAttributeID(header.id),
      FNonResident(header.nonResident) {}

void TNTFS_ATTRIBUTE::TakeName(ByteSpan bytes, std::size_t count, std::size_t at) {
  if (count == 0) return;
  // The name goes into the bytes Make reserved right behind the object; at is sizeof(T), which
  // Make's static_assert keeps within one byte.
  auto* text = reinterpret_cast<char16_t*>(reinterpret_cast<std::byte*>(this) + at);
  for (std::size_t i = 0; i < count; ++i) {
    text[i] = static_cast<char16_t>(ReadLEOr<std::uint16_t>(bytes, attribute_layout::kNameCharSize * i));
  }
  text[count] = 0;
  nameLength_ = static_cast<std::uint8_t>(count);
  nameAt_ = static_cast<std::uint8_t>(at);
}

TNTFS_ATTRIBUTE::~TNTFS_ATTRIBUTE() = default;

std::int64_t TNTFS_ATTRIBUTE::ReadData(TNTFSVolume& /*volume*/, std::int64_t /*offset*/,
                                       std::span<std::uint8_t> /*out*/) {
  // Attributes without a stream deliver no bytes.
  return 0;
}

void TNTFS_ATTRIBUTE::Append(TNTFS_ATTRIBUTE* /*att*/, ParseContext& /*context*/) {
  // The extent is dropped; only attribute kinds that override Append join extents.
  DebugLog("an extent was joined to an attribute that cannot take one; ignored");
}

TNTFS_RESIDENT_ATTRIBUTE::TNTFS_RESIDENT_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header,
                                                   ByteSpan recordBytes, std::uint32_t sourceRecord)
    : DataAttribute(record, header),
      sourceRecord_(sourceRecord),
      sourceSeq_(ReadLEOr<std::uint16_t>(recordBytes, mft_record_layout::kSequenceNumber)),
      headerOffset_(static_cast<std::uint16_t>(header.whole.data() - recordBytes.data())) {
  // The size seen at scan time; ReadData compares the re-read value's size against it.
  FDataLen = static_cast<std::int64_t>(header.value.size());
}

std::int64_t TNTFS_RESIDENT_ATTRIBUTE::ReadData(TNTFSVolume& volume, std::int64_t offset, std::span<std::uint8_t> out) {
  if (offset < 0 || offset >= FDataLen || out.empty()) return 0;
  std::vector<std::uint8_t> record;
  // Every call fetches the whole record again, so each read costs one record read.
  if (!volume.ReadMftRecord(sourceRecord_, record)) return 0;
  // The record must still be the one scanned: a mounted volume may have reused it since.
  const auto header = AttributeHeader::Parse(record, headerOffset_);
  // Sequence number, type, id, resident form and value size must all match the scan, or the read
  // returns 0.
  if (ReadLEOr<std::uint16_t>(record, mft_record_layout::kSequenceNumber) != sourceSeq_ || !header ||
      header->type != FAttType || header->id != FAttributeID || header->nonResident ||
      static_cast<std::int64_t>(header->value.size()) != FDataLen) {
    DebugLog("resident data of record " + std::to_string(sourceRecord_) + " changed since the scan");
    return 0;
  }
  // With a 100-byte value, offset 90 and a 64-byte out, 10 bytes are copied.
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(FDataLen - offset, std::ssize(out)));
  std::memcpy(out.data(), header->value.data() + offset, count);
  return static_cast<std::int64_t>(count);
}

KeptResidentAttribute::KeptResidentAttribute(TNTFS_MFT_Record* record, const AttributeHeader& header,
                                             ParseContext& context)
    : DataAttribute(record, header) {
  // At least one byte is taken so an empty value still has a pointer; the arena owns the copy
  // until the scan's memory is released.
  auto* value = static_cast<std::uint8_t*>(context.arena.Allocate(std::max<std::size_t>(header.value.size(), 1), 1));
  if (!header.value.empty()) std::memcpy(value, header.value.data(), header.value.size());
  value_ = value;
  FDataLen = static_cast<std::int64_t>(header.value.size());
}

std::int64_t KeptResidentAttribute::ReadData(TNTFSVolume& /*volume*/, std::int64_t offset,
                                             std::span<std::uint8_t> out) {
  // An empty out makes the count below 0, so nothing is copied.
  if (offset < 0 || offset >= FDataLen) return 0;
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(FDataLen - offset, std::ssize(out)));
  std::memcpy(out.data(), value_ + offset, count);
  return static_cast<std::int64_t>(count);
}

}  // namespace fse
