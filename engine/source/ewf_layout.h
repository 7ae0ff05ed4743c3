// The EWF (version 1) segment file: its header, the descriptor in front of every section, and the chunk
// table of a "table" section. Little-endian, offsets from the structure's start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::ewf_file_header_layout {
inline constexpr std::size_t kSignature = 0;      // 8: "EVF\x09\x0d\x0a\xff\x00"
inline constexpr std::size_t kSegmentNumber = 9;  // 2: 1 for the .E01 file
inline constexpr std::size_t kSize = 13;          // the first section's descriptor follows
}  // namespace fse::ewf_file_header_layout

namespace fse::ewf_section_layout {
inline constexpr std::size_t kType = 0;          // 16: NUL-padded name ("sectors", "table", "next", "done", ...)
inline constexpr std::size_t kTypeSize = 16;     //
inline constexpr std::size_t kNext = 16;         // 8: file offset of the next section's descriptor
inline constexpr std::size_t kSectionSize = 24;  // 8: bytes of the section, its descriptor included
inline constexpr std::size_t kChecksum = 72;     // 4: Adler-32 of the bytes before it
inline constexpr std::size_t kSize = 76;         // the section's data follows
}  // namespace fse::ewf_section_layout

namespace fse::ewf_table_layout {
inline constexpr std::size_t kEntryCount = 0;  // 4: chunks the table lists
inline constexpr std::size_t kBaseOffset = 8;  // 8: file offset the entries count from
inline constexpr std::size_t kChecksum = 20;   // 4: Adler-32 of the bytes before it
inline constexpr std::size_t kSize = 24;       // the entries follow, then the Adler-32 of the entries
inline constexpr std::size_t kEntrySize = 4;   // bit 31: compressed; the rest: offset from the base
inline constexpr std::uint32_t kCompressed = 0x80000000;
}  // namespace fse::ewf_table_layout
