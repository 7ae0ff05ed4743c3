// The FAT boot sector: the BIOS parameter block every FAT volume has, and the FAT32 extension behind it
// (offsets from the sector's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::fat_boot_sector_layout {
inline constexpr std::size_t kJump = 0x00;               // 3: jump to the boot code, 0xEB or 0xE9 first
inline constexpr std::size_t kBytesPerSector = 0x0B;     // 2: a power of two, 512 to 4096
inline constexpr std::size_t kSectorsPerCluster = 0x0D;  // 1: a power of two
inline constexpr std::size_t kReservedSectors = 0x0E;    // 2: sectors in front of the first FAT, at least 1
inline constexpr std::size_t kNumberOfFats = 0x10;       // 1: copies of the FAT
inline constexpr std::size_t kRootEntryCount = 0x11;     // 2: entries of the fixed root directory; 0 on FAT32
inline constexpr std::size_t kTotalSectors16 = 0x13;     // 2: sectors of the volume, 0 when kTotalSectors32 holds it
inline constexpr std::size_t kMedia = 0x15;              // 1: media descriptor, repeated in the FAT's first byte
inline constexpr std::size_t kFatSize16 = 0x16;          // 2: sectors per FAT; 0 on FAT32
inline constexpr std::size_t kTotalSectors32 = 0x20;     // 4: sectors of the volume when 16 bits do not hold it
inline constexpr std::size_t kSectorSize = 512;          // the fields lie in the first 512 bytes

inline constexpr std::uint8_t kShortJump = 0xEB;   // first byte of a jump with the offset in one byte
inline constexpr std::uint8_t kNearJump = 0xE9;    // first byte of a jump with the offset in two bytes
inline constexpr std::size_t kRootEntrySize = 32;  // bytes of one entry of the fixed root directory
}  // namespace fse::fat_boot_sector_layout

// The FAT32 extension of the parameter block (only when kFatSize16 is 0).
namespace fse::fat32_boot_sector_layout {
inline constexpr std::size_t kFatSize32 = 0x24;         // 4: sectors per FAT
inline constexpr std::size_t kRootCluster = 0x2C;       // 4: first cluster of the root directory
inline constexpr std::size_t kBackupBootSector = 0x32;  // 2: sector of the boot sector's copy, usually 6
inline constexpr std::uint16_t kUsualBackupSector = 6;  // where the copy lies when the field cannot tell
}  // namespace fse::fat32_boot_sector_layout
