// An attribute inside an MFT record: the header every attribute starts with, then its resident or its
// non-resident form (offsets from the attribute's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::attribute_layout {
inline constexpr std::size_t kType = 0x00;                  // 4: type code; 0xFFFFFFFF ends the record's list
inline constexpr std::size_t kLength = 0x04;                // 4: bytes of the whole attribute; the next one follows
inline constexpr std::size_t kNonResident = 0x08;           // 1: 0 resident, 1 non-resident
inline constexpr std::size_t kNameLength = 0x09;            // 1: UTF-16 characters of the stream name; 0 unnamed
inline constexpr std::size_t kNameOffset = 0x0A;            // 2: where the name lies
inline constexpr std::size_t kFlags = 0x0C;                 // 2: 0x00FF compressed, 0x4000 encrypted, 0x8000 sparse
inline constexpr std::size_t kAttributeId = 0x0E;           // 2: number of the attribute within its record
inline constexpr std::size_t kTypeAndLengthSize = 0x08;     // the two fields a walk needs to step on
inline constexpr std::size_t kCommonSize = 0x10;            // the fields above end here
inline constexpr std::size_t kNameCharSize = 2;             // bytes of one UTF-16 character of the name
inline constexpr std::uint16_t kFlagsCompression = 0x00FF;  // the compression method; 0 uncompressed
inline constexpr std::uint16_t kFlagEncrypted = 0x4000;     // the stream is encrypted
}  // namespace fse::attribute_layout

// The resident form: the value lies inside the attribute.
namespace fse::resident_attribute_layout {
inline constexpr std::size_t kValueLength = 0x10;  // 4: bytes of the value
inline constexpr std::size_t kValueOffset = 0x14;  // 2: where the value lies
inline constexpr std::size_t kHeaderSize = 0x18;   // the resident header ends here
}  // namespace fse::resident_attribute_layout

// The non-resident form: the value lies in clusters that the run list names.
namespace fse::nonresident_attribute_layout {
inline constexpr std::size_t kFirstVcn = 0x10;         // 8: first cluster of the stream this extent covers
inline constexpr std::size_t kLastVcn = 0x18;          // 8: last cluster it covers
inline constexpr std::size_t kRunListOffset = 0x20;    // 2: where the run list lies
inline constexpr std::size_t kCompressionUnit = 0x22;  // 1: log2 of clusters per compression unit; 0 uncompressed
inline constexpr std::size_t kAllocatedSize = 0x28;    // 8: bytes of the clusters allocated
inline constexpr std::size_t kDataSize = 0x30;         // 8: bytes of the stream
inline constexpr std::size_t kInitializedSize = 0x38;  // 8: bytes written; the rest reads as zeros
inline constexpr std::size_t kHeaderSize = 0x40;       // the non-resident header ends here
}  // namespace fse::nonresident_attribute_layout
