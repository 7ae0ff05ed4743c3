/*
 * Parses a $STANDARD_INFORMATION value into its four raw FILETIME times and its flags.
 */
#include "ntfs/standard_information.h"

namespace fse {

std::optional<TNTFS_Information_Attribute> TNTFS_Information_Attribute::Parse(ByteSpan value) {
  // 0x24 is where the flags end, so a shorter value yields nothing.
  if (!FitsIn(value, 0, 0x24)) return std::nullopt;
  TNTFS_Information_Attribute info;
  info.FCreateTime = ReadLEOr<std::int64_t>(value, 0x00);
  info.FAlteredTime = ReadLEOr<std::int64_t>(value, 0x08);
  info.changeTime_ = ReadLEOr<std::int64_t>(value, 0x10);
  info.FReadTime = ReadLEOr<std::int64_t>(value, 0x18);
  info.FFileFlags = ReadLEOr<std::uint32_t>(value, 0x20);
  return info;
}

}  // namespace fse
