/*
 * Parses a $FILE_NAME value into one arena block: the attribute object, then its times when they
 * are kept, then the name's characters. Valid checks a header before Create is called. Create
 * picks one or two bytes per character, allocates once and writes that tail. Filename and the time
 * accessors read the tail back at offsets from the object's own end. The path cache lives on the
 * owning record and belongs only to that record's first name.
 */
#include "ntfs/file_name.h"

#include <cstddef>
#include <cstring>

#include "ntfs/file_name_layout.h"
#include "ntfs/mft_record.h"

namespace fse {
namespace {

namespace layout = file_name_layout;

}  // namespace

bool TNTFS_FILENAME_ATTRIBUTE::Valid(const AttributeHeader& header) {
  // The 0x42-byte fixed part must be present before the length byte is read; a name of 10
  // characters then needs 0x42 + 20 bytes.
  if (header.nonResident || header.value.size() < layout::kName) return false;
  const std::size_t length = header.value[layout::kNameLength];
  return FitsIn(header.value, layout::kName, length * layout::kNameCharSize);
}

std::uint8_t TNTFS_FILENAME_ATTRIBUTE::NameSpaceOf(const AttributeHeader& header) {
  return ReadLEOr<std::uint8_t>(header.value, layout::kNameSpace);
}

TNTFS_FILENAME_ATTRIBUTE::TNTFS_FILENAME_ATTRIBUTE(TNTFS_MFT_Record* record, const AttributeHeader& header)
    : TNTFS_ATTRIBUTE(record, header) {
  const ByteSpan v = header.value;
  parentRef_ = ReadLEOr<std::uint64_t>(v, layout::kParentReference);
  FFileFlags = ReadLEOr<std::uint32_t>(v, layout::kFileFlags);
  nameLength_ = ReadLEOr<std::uint8_t>(v, layout::kNameLength);
  FNameSpace = ReadLEOr<std::uint8_t>(v, layout::kNameSpace);
}

TNTFS_FILENAME_ATTRIBUTE* TNTFS_FILENAME_ATTRIBUTE::Create(TNTFS_MFT_Record* record, const AttributeHeader& header,
                                                           ParseContext& context, bool keepTimes) {
  const std::size_t length = ReadLEOr<std::uint8_t>(header.value, layout::kNameLength);
  const ByteSpan chars = header.value.subspan(layout::kName);
  bool narrow = true;
  // One character at or above U+0100 makes the whole name two bytes per character: "café" is
  // stored in 4 bytes, "café€" in 10.
  for (std::size_t i = 0; i < length && narrow; ++i) {
    narrow = ReadLEOr<std::uint16_t>(chars, layout::kNameCharSize * i) < 0x100;
  }
  const std::size_t charSize = narrow ? 1 : sizeof(char16_t);
  // Times go right after the object, so the object's size must keep them aligned.
  static_assert(alignof(Times) <= alignof(TNTFS_FILENAME_ATTRIBUTE) &&
                sizeof(TNTFS_FILENAME_ATTRIBUTE) % alignof(Times) == 0);
  void* place =
      context.arena.Allocate(sizeof(TNTFS_FILENAME_ATTRIBUTE) + (keepTimes ? sizeof(Times) : 0) + length * charSize,
                             alignof(TNTFS_FILENAME_ATTRIBUTE));
  auto* name = new (place) TNTFS_FILENAME_ATTRIBUTE(record, header);
  name->narrow_ = narrow;
  name->hasTimes_ = keepTimes;
  if (keepTimes) {
    const ByteSpan v = header.value;
    new (name + 1)
        Times{ReadLEOr<std::int64_t>(v, layout::kCreationTime), ReadLEOr<std::int64_t>(v, layout::kModificationTime),
              ReadLEOr<std::int64_t>(v, layout::kAccessTime)};
  }
  // The name starts behind the Times when they were kept, which is why hasTimes_ has to be set
  // before NameBehind is called.
  auto* text = const_cast<std::byte*>(name->NameBehind());
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = ReadLEOr<std::uint16_t>(chars, layout::kNameCharSize * i);
    if (narrow) {
      text[i] = static_cast<std::byte>(c);
    } else {
      // Wide characters keep the native byte order of the value read; Filename copies them back
      // the same way.
      std::memcpy(text + 2 * i, &c, sizeof c);
    }
  }
  return name;
}

std::u16string TNTFS_FILENAME_ATTRIBUTE::Filename() const {
  const std::byte* text = NameBehind();
  std::u16string result(nameLength_, u'\0');
  for (std::size_t i = 0; i < nameLength_; ++i) {
    if (narrow_) {
      result[i] = static_cast<char16_t>(text[i]);
    } else {
      std::memcpy(&result[i], text + 2 * i, sizeof(char16_t));
    }
  }
  return result;
}

const char16_t* TNTFS_FILENAME_ATTRIBUTE::CachedFullPath() const {
  // Only the record's first name reaches the folder path cache; any other name of the same record
  // gets nullptr.
  return FRecord != nullptr && FRecord->FirstFileName() == this ? FRecord->FolderPath() : nullptr;
}

void TNTFS_FILENAME_ATTRIBUTE::SetCachedFullPath(const char16_t* path) {
  // Ignored unless the record is a folder and this is its first name.
  if (FRecord != nullptr && FRecord->isDirectory() && FRecord->FirstFileName() == this) FRecord->SetFolderPath(path);
}

}  // namespace fse
