// $STANDARD_INFORMATION (type 0x10): the times and attribute flags of a file as Windows shows them.
#pragma once

#include <cstdint>
#include <optional>

#include "fsengine/filetime.h"
#include "fsengine/le_reader.h"

namespace fse {

// Kept inside its record (every record has at most one). Times are stored as read (UTC) and turned
// into local time when asked for, so that a scan does not convert times nobody looks at.
class TNTFS_Information_Attribute {
 public:
  // Nothing when the value is too short to hold the fields used.
  [[nodiscard]] static std::optional<TNTFS_Information_Attribute> Parse(ByteSpan value);

  [[nodiscard]] std::int64_t CreateTime() const { return FileTimeToLocal(FCreateTime); }
  [[nodiscard]] std::int64_t AlteredTime() const { return FileTimeToLocal(FAlteredTime); }
  [[nodiscard]] std::int64_t ReadTime() const { return FileTimeToLocal(FReadTime); }
  // When the record itself last changed (the "MFT modified" time).
  [[nodiscard]] std::int64_t ChangeTime() const { return FileTimeToLocal(changeTime_); }
  [[nodiscard]] std::uint32_t FileFlags() const { return FFileFlags; }
  // As stored: for ordering records in time, and for the times of saved files.
  [[nodiscard]] std::int64_t AlteredTimeUtc() const { return FAlteredTime; }
  [[nodiscard]] std::int64_t ReadTimeUtc() const { return FReadTime; }

 private:
  std::int64_t FCreateTime = 0;
  std::int64_t FAlteredTime = 0;
  std::int64_t FReadTime = 0;
  std::int64_t changeTime_ = 0;
  std::uint32_t FFileFlags = 0;
};

}  // namespace fse
