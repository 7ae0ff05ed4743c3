#include "ntfs/attribute.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ntfs/mft_record.h"
#include "ntfs/ntfs_volume.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

constexpr std::size_t kMinHeader = 0x18;
constexpr std::size_t kNonResidentHeader = 0x40;

bool ParseResident(AttributeHeader& h) {
  const auto length = ReadLEOr<std::uint32_t>(h.whole, 0x10);
  h.valueOffset = ReadLEOr<std::uint16_t>(h.whole, 0x14);
  const auto value = SubSpan(h.whole, h.valueOffset, length);
  if (!value) return false;
  h.value = *value;
  return true;
}

bool ParseNonResident(AttributeHeader& h) {
  if (h.whole.size() < kNonResidentHeader) return false;
  h.firstVcn = ReadLEOr<std::int64_t>(h.whole, 0x10);
  h.lastVcn = ReadLEOr<std::int64_t>(h.whole, 0x18);
  const auto runOffset = ReadLEOr<std::uint16_t>(h.whole, 0x20);
  h.compressionUnit = ReadLEOr<std::uint8_t>(h.whole, 0x22);
  h.allocatedSize = ReadLEOr<std::int64_t>(h.whole, 0x28);
  h.dataSize = ReadLEOr<std::int64_t>(h.whole, 0x30);
  h.initializedSize = ReadLEOr<std::int64_t>(h.whole, 0x38);
  if (runOffset > h.whole.size() || h.firstVcn < 0 || h.allocatedSize < 0 || h.dataSize < 0 || h.initializedSize < 0) {
    return false;
  }
  h.runList = h.whole.subspan(runOffset);
  return true;
}

}  // namespace

void ParseContext::NoteDamage(std::uint32_t refnr, std::string what) const {
  if (volume != nullptr) {
    volume->NoteDamage(DamageSite{DamagedStructure::kMftRecord, refnr, volume->RecordOffset(refnr)}, std::move(what));
  }
}

std::optional<AttributeHeader> AttributeHeader::Parse(ByteSpan record, std::size_t offset, const char** problem) {
  const auto fail = [problem](const char* why) {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  };
  AttributeHeader h;
  h.type = ReadLEOr<std::uint32_t>(record, offset);
  h.length = ReadLEOr<std::uint32_t>(record, offset + 4);
  const auto whole = SubSpan(record, offset, h.length);
  if (!whole || h.length < kMinHeader) return fail("it runs past its record");
  h.whole = *whole;
  h.nonResident = ReadLEOr<std::uint8_t>(h.whole, 0x08) != 0;
  const std::size_t nameLength = ReadLEOr<std::uint8_t>(h.whole, 0x09);
  const std::size_t nameOffset = ReadLEOr<std::uint16_t>(h.whole, 0x0A);
  h.flags = ReadLEOr<std::uint16_t>(h.whole, 0x0C);
  h.id = ReadLEOr<std::uint16_t>(h.whole, 0x0E);
  const auto name = SubSpan(h.whole, nameOffset, nameLength * 2);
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
  auto* text = reinterpret_cast<char16_t*>(reinterpret_cast<std::byte*>(this) + at);
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char16_t>(ReadLEOr<std::uint16_t>(bytes, 2 * i));
  text[count] = 0;
  nameLength_ = static_cast<std::uint8_t>(count);
  nameAt_ = static_cast<std::uint8_t>(at);
}

TNTFS_ATTRIBUTE::~TNTFS_ATTRIBUTE() = default;

std::int64_t TNTFS_ATTRIBUTE::ReadData(std::int64_t /*offset*/, std::span<std::uint8_t> /*out*/) {
  return 0;
}

void TNTFS_ATTRIBUTE::Append(TNTFS_ATTRIBUTE* /*att*/) {
  DebugLog("an extent was joined to an attribute that cannot take one; ignored");
}

ReadStream* TNTFS_ATTRIBUTE::GetReadStream() {
  if (FAttType != kAttrData || FRecord == nullptr || FRecord->Volume() == nullptr) return nullptr;
  return &FRecord->Volume()->StreamOf(this);
}

TNTFS_RESIDENT_ATTRIBUTE::TNTFS_RESIDENT_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header,
                                                   ByteSpan recordBytes, std::uint32_t sourceRecord)
    : TNTFS_ATTRIBUTE(record, header),
      sourceRecord_(sourceRecord),
      sourceSeq_(ReadLEOr<std::uint16_t>(recordBytes, 0x10)),
      headerOffset_(static_cast<std::uint16_t>(header.whole.data() - recordBytes.data())) {
  FDataLen = static_cast<std::int64_t>(header.value.size());
}

std::int64_t TNTFS_RESIDENT_ATTRIBUTE::ReadData(std::int64_t offset, std::span<std::uint8_t> out) {
  if (offset < 0 || offset >= FDataLen || out.empty() || FRecord == nullptr || FRecord->Volume() == nullptr) return 0;
  std::vector<std::uint8_t> record;
  if (!FRecord->Volume()->ReadMftRecord(sourceRecord_, record)) return 0;
  // The record must still be the one scanned: a mounted volume may have reused it since.
  const auto header = AttributeHeader::Parse(record, headerOffset_);
  if (ReadLEOr<std::uint16_t>(record, 0x10) != sourceSeq_ || !header || header->type != FAttType ||
      header->id != FAttributeID || header->nonResident ||
      static_cast<std::int64_t>(header->value.size()) != FDataLen) {
    DebugLog("resident data of record " + std::to_string(sourceRecord_) + " changed since the scan");
    return 0;
  }
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(FDataLen - offset, std::ssize(out)));
  std::memcpy(out.data(), header->value.data() + offset, count);
  return static_cast<std::int64_t>(count);
}

}  // namespace fse
