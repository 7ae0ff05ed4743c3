#include "ntfs/standard_information.h"

#include "ntfs/standard_information_layout.h"

namespace fse {

std::optional<TNTFS_Information_Attribute> TNTFS_Information_Attribute::Parse(ByteSpan value) {
  namespace layout = standard_information_layout;
  if (value.size() < layout::kUsedSize) return std::nullopt;
  TNTFS_Information_Attribute info;
  info.FCreateTime = ReadLEOr<std::int64_t>(value, layout::kCreationTime);
  info.FAlteredTime = ReadLEOr<std::int64_t>(value, layout::kModificationTime);
  info.changeTime_ = ReadLEOr<std::int64_t>(value, layout::kMftChangeTime);
  info.FReadTime = ReadLEOr<std::int64_t>(value, layout::kAccessTime);
  info.FFileFlags = ReadLEOr<std::uint32_t>(value, layout::kFileFlags);
  return info;
}

}  // namespace fse
