// One entry of an $ATTRIBUTE_LIST value (type 0x20): where an attribute of a file, or one extent of it,
// lies when the file's attributes fill more than one record (offsets from the entry's start, little-endian).
#pragma once

#include <cstddef>

namespace fse::attribute_list_layout {
inline constexpr std::size_t kType = 0x00;             // 4: type code of the attribute
inline constexpr std::size_t kLength = 0x04;           // 2: bytes of this entry; the next one follows
inline constexpr std::size_t kNameLength = 0x06;       // 1: UTF-16 characters of the attribute's name
inline constexpr std::size_t kFirstVcn = 0x08;         // 8: first cluster of the extent held there
inline constexpr std::size_t kRecordReference = 0x10;  // 8: the record: 48-bit number, 16-bit sequence
inline constexpr std::size_t kEntrySize = 0x1A;        // an entry without a name ends here
}  // namespace fse::attribute_list_layout
