// $FILE_NAME (type 0x30): a name of the record in one folder, with the folder's reference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fsengine/filetime.h"
#include "ntfs/attribute.h"

namespace fse {

inline constexpr std::uint8_t kNameSpacePosix = 0;
inline constexpr std::uint8_t kNameSpaceWin32 = 1;
inline constexpr std::uint8_t kNameSpaceDos = 2;
inline constexpr std::uint32_t kFileNameFlagDirectory = 0x10000000;

class TNTFS_FILENAME_ATTRIBUTE : public TNTFS_ATTRIBUTE {
 public:
  // Makes the attribute in the context's arena with its name right behind it: one allocation, no
  // pointer to the name. A name whose characters all lie below U+0100 (most names) is kept in one byte
  // per character. The header must be resident with a value long enough for the name it
  // announces (see Valid). keepTimes: the record has no standard information, so the name's times are
  // the ones to show.
  static TNTFS_FILENAME_ATTRIBUTE* Create(TNTFS_MFT_Record* record, const AttributeHeader& header,
                                          ParseContext& context, bool keepTimes);
  [[nodiscard]] static bool Valid(const AttributeHeader& header);
  [[nodiscard]] static std::uint8_t NameSpaceOf(const AttributeHeader& header);

  [[nodiscard]] std::u16string Filename() const;
  [[nodiscard]] std::int64_t ParentRefNr() const { return static_cast<std::int64_t>(parentRef_ & 0xFFFFFFFFFFFFULL); }
  [[nodiscard]] std::int64_t ParentSeqNr() const { return static_cast<std::int64_t>(parentRef_ >> 48); }
  [[nodiscard]] int NameSpace() const { return FNameSpace; }
  // The name's own times; 0 when its record has standard information (whose times are the ones shown).
  [[nodiscard]] std::int64_t CreateTime() const { return hasTimes_ ? FileTimeToLocal(TimesBehind()->create) : 0; }
  [[nodiscard]] std::int64_t AlteredTime() const { return hasTimes_ ? FileTimeToLocal(TimesBehind()->altered) : 0; }
  [[nodiscard]] std::int64_t ReadTime() const { return hasTimes_ ? FileTimeToLocal(TimesBehind()->read) : 0; }
  [[nodiscard]] std::uint32_t FileFlags() const { return FFileFlags; }
  [[nodiscard]] bool IsDirectoryName() const { return (FFileFlags & kFileNameFlagDirectory) != 0; }

  // The path as the scan builds it (TNTFSVolume::FullPathOf): kept for the first name of a folder,
  // which every path inside it starts with; nullptr until built and for other names.
  [[nodiscard]] const char16_t* CachedFullPath() const;
  void SetCachedFullPath(const char16_t* path);

 private:
  TNTFS_FILENAME_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header);

  // Kept times lie right behind the attribute, the name's characters behind them: no pointers to either.
  struct Times {
    std::int64_t create, altered, read;
  };
  [[nodiscard]] const Times* TimesBehind() const { return reinterpret_cast<const Times*>(this + 1); }
  [[nodiscard]] const std::byte* NameBehind() const {
    return reinterpret_cast<const std::byte*>(this + 1) + (hasTimes_ ? sizeof(Times) : 0);
  }

  std::uint64_t parentRef_ = 0;
  std::uint32_t FFileFlags = 0;
  std::uint8_t nameLength_ = 0;
  std::uint8_t FNameSpace = 0;
  bool narrow_ = false;  // the name's characters are stored one byte each
  bool hasTimes_ = false;
};

}  // namespace fse
