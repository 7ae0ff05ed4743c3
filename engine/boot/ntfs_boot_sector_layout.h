// The NTFS boot sector: the volume's geometry and where the MFT lies (offsets from the sector's start,
// little-endian).
#pragma once

#include <cstddef>

namespace fse::ntfs_boot_sector_layout {
inline constexpr std::size_t kOemId = 0x03;               // 8: "NTFS    "
inline constexpr std::size_t kBytesPerSector = 0x0B;      // 2: a power of two, 256 or more
inline constexpr std::size_t kSectorsPerCluster = 0x0D;   // 1: up to 0x80 a count, above it 2^(256 - n)
inline constexpr std::size_t kTotalSectors = 0x28;        // 8: sectors of the volume
inline constexpr std::size_t kMftLcn = 0x30;              // 8: first cluster of the MFT
inline constexpr std::size_t kMftMirrorLcn = 0x38;        // 8: first cluster of the MFT's mirror
inline constexpr std::size_t kClustersPerRecord = 0x40;   // 1, signed: clusters per MFT record; negative 2^-n bytes
inline constexpr std::size_t kVolumeSerialNumber = 0x48;  // 8: serial number
inline constexpr std::size_t kSectorSize = 512;           // the fields above lie in the first 512 bytes
inline constexpr std::size_t kOemIdSize = 8;              // bytes of the OEM id
}  // namespace fse::ntfs_boot_sector_layout
