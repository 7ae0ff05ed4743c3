#include "ntfs/file_name.h"

namespace fse {
namespace {

constexpr std::size_t kNameOffset = 0x42;

}  // namespace

bool TNTFS_FILENAME_ATTRIBUTE::Valid(const TAttributeHeader& header) {
  if (header.nonResident || header.value.size() < kNameOffset) return false;
  const std::size_t length = header.value[0x40];
  return FitsIn(header.value, kNameOffset, length * 2);
}

std::uint8_t TNTFS_FILENAME_ATTRIBUTE::NameSpaceOf(const TAttributeHeader& header) {
  return ReadLEOr<std::uint8_t>(header.value, 0x41);
}

TNTFS_FILENAME_ATTRIBUTE::TNTFS_FILENAME_ATTRIBUTE(TNTFS_MFT_Record* record, const TAttributeHeader& header,
                                                   TParseContext& context, bool keepTimes)
    : TNTFS_ATTRIBUTE(record, header, context) {
  const ByteSpan v = header.value;
  FParentRef = ReadLEOr<std::uint64_t>(v, 0x00);
  if (keepTimes) {
    FTimes = context.arena.New<TTimes>(
        TTimes{ReadLEOr<std::int64_t>(v, 0x08), ReadLEOr<std::int64_t>(v, 0x10), ReadLEOr<std::int64_t>(v, 0x20)});
  }
  FFileFlags = ReadLEOr<std::uint32_t>(v, 0x38);
  FNameLength = ReadLEOr<std::uint8_t>(v, 0x40);
  FNameSpace = ReadLEOr<std::uint8_t>(v, 0x41);
  FFilename = CopyUtf16LE(context.arena, v.subspan(kNameOffset), FNameLength);
  FDataLen = static_cast<std::int64_t>(v.size());
}

}  // namespace fse
