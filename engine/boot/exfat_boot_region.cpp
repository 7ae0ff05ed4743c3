/*
 * Reads and checks the exFAT boot sector and boot region. ParseExfatBootSector rejects a sector
 * step by step (name, signature, shifts, length, layout) and writes the reason into why.
 * BootRegionChecks parses the region's first sector through it, then compares each 32-bit word of
 * the checksum sector with BootRegionChecksum over the eleven sectors before it.
 */
#include "boot/exfat_boot_region.h"

#include <algorithm>

namespace fse {
namespace {

constexpr char kName[] = "EXFAT   ";

}  // namespace

bool HasExfatSignature(ByteSpan boot) {
  const auto name = SubSpan(boot, exfat_boot::kFileSystemName, 8);
  // SubSpan gives nothing when the span ends before the name does, so a short span is no match.
  return name && std::equal(name->begin(), name->end(), kName);
}

std::optional<ExfatGeometry> ParseExfatBootSector(ByteSpan boot, std::string& why) {
  using namespace exfat_boot;
  if (boot.size() < kMinimumSize || !HasExfatSignature(boot)) {
    why = "no exFAT boot sector";
    return std::nullopt;
  }
  if (ReadLEOr<std::uint16_t>(boot, kBootSignature) != 0xAA55) {
    why = "the boot signature is missing";
    return std::nullopt;
  }
  const std::uint8_t sectorShift = boot[kBytesPerSectorShift];
  const std::uint8_t clusterShift = boot[kSectorsPerClusterShift];
  // Example: 512-byte sectors (shift 9) allow a cluster shift of up to 16, which is 32 MiB
  // clusters. This keeps bytesPerCluster below within 32 bits.
  if (sectorShift < 9 || sectorShift > 12 || clusterShift > 25 - sectorShift) {
    why = "sector size 2^" + std::to_string(sectorShift) + " or cluster shift " + std::to_string(clusterShift) +
          " out of range";
    return std::nullopt;
  }
  ExfatGeometry g;
  g.bytesPerSector = 1u << sectorShift;
  g.sectorsPerCluster = 1u << clusterShift;
  g.bytesPerCluster = g.bytesPerSector << clusterShift;
  const auto volumeLength = ReadLEOr<std::uint64_t>(boot, kVolumeLength);
  g.fatOffsetSector = ReadLEOr<std::uint32_t>(boot, kFatOffset);
  g.fatSectors = ReadLEOr<std::uint32_t>(boot, kFatLength);
  g.heapOffsetSector = ReadLEOr<std::uint32_t>(boot, kClusterHeapOffset);
  g.clusterCount = ReadLEOr<std::uint32_t>(boot, kClusterCount);
  g.rootCluster = ReadLEOr<std::uint32_t>(boot, kFirstClusterOfRoot);
  g.serialNumber = ReadLEOr<std::uint32_t>(boot, kVolumeSerialNumber);
  g.numberOfFats = boot[kNumberOfFats];
  // Volumes end at 2^64 - 1 sectors in the format; anything past 2^48 bytes is no real medium.
  if (volumeLength == 0 || volumeLength > (std::uint64_t{1} << (48 - sectorShift))) {
    why = "volume length " + std::to_string(volumeLength) + " sectors out of range";
    return std::nullopt;
  }
  g.volumeSectors = static_cast<std::int64_t>(volumeLength);
  const std::int64_t heapEnd = g.heapOffsetSector + g.clusterCount * static_cast<std::int64_t>(g.sectorsPerCluster);
  const std::int64_t fatEnd = g.fatOffsetSector + g.fatSectors * std::max<std::int64_t>(1, g.numberOfFats);
  // The FAT must lie behind both boot regions (sectors 0-23). It must also hold a 4-byte entry for
  // every cluster plus the two reserved ones: 1000 clusters need 4008 bytes, which is eight
  // 512-byte sectors.
  if (g.numberOfFats < 1 || g.numberOfFats > 2 || g.fatOffsetSector < 24 || g.fatSectors == 0 ||
      fatEnd > g.heapOffsetSector || heapEnd > g.volumeSectors || g.clusterCount == 0 ||
      g.fatSectors * g.bytesPerSector < (g.clusterCount + 2) * 4 || !g.IsValidCluster(g.rootCluster)) {
    why = "the FAT, the cluster heap or the root directory lies outside the volume or overlaps";
    return std::nullopt;
  }
  return g;
}

std::uint32_t BootRegionChecksum(ByteSpan sectors) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    // The skipped offsets count from the span's start, so only those bytes of the first sector are
    // left out. The sum rotates right by one bit before each byte is added.
    if (i == exfat_boot::kVolumeFlags || i == exfat_boot::kVolumeFlags + 1 || i == exfat_boot::kPercentInUse) continue;
    sum = ((sum & 1) != 0 ? 0x80000000u : 0u) + (sum >> 1) + sectors[i];
  }
  return sum;
}

bool BootRegionChecks(ByteSpan region, std::uint32_t bytesPerSector) {
  using namespace exfat_boot;
  if (bytesPerSector == 0 || region.size() < kRegionSectors * bytesPerSector) return false;
  std::string why;
  const auto geometry = ParseExfatBootSector(region.first(bytesPerSector), why);
  if (!geometry || geometry->bytesPerSector != bytesPerSector) return false;
  const std::uint32_t sum = BootRegionChecksum(region.first(kChecksumSector * bytesPerSector));
  const ByteSpan check = region.subspan(kChecksumSector * bytesPerSector, bytesPerSector);
  // With 512-byte sectors the checksum sector holds 128 copies of the sum, and any word that
  // differs fails the region.
  for (std::size_t at = 0; at + 4 <= check.size(); at += 4) {
    if (ReadLEOr<std::uint32_t>(check, at) != sum) return false;
  }
  return true;
}

}  // namespace fse
