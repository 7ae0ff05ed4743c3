#include "boot/ntfs_boot_sector.h"

#include <cstring>

namespace fse {
namespace {

// Clusters above 2 MiB and records above 64 KiB are no geometry NTFS writes: the sector is damaged.
constexpr std::uint64_t kMaxBytesPerCluster = 2 << 20;
constexpr std::uint64_t kMaxRecordBytes = 64 << 10;

bool PowerOfTwo(std::uint64_t v) {
  return v != 0 && (v & (v - 1)) == 0;
}

// Above 0x80 the byte is a negative exponent: 0xF4 stands for 2^(256 - 0xF4) = 4096 sectors. 0 when the
// exponent is too large to mean anything.
std::uint64_t SectorsPerCluster(std::uint8_t encoded) {
  if (encoded <= 0x80) return encoded;
  const unsigned exponent = 256U - encoded;
  return exponent < 32 ? std::uint64_t{1} << exponent : 0;
}

// Clusters per record and per index block: positive = clusters, negative = 2^-n bytes; 0 when absurd.
std::uint64_t RecordBytes(std::int8_t encoded, std::uint64_t bytesPerCluster) {
  if (encoded > 0) return static_cast<std::uint64_t>(encoded) * bytesPerCluster;
  const int shift = -encoded;
  return shift < 32 ? (std::uint64_t{1} << shift) : 0;
}

}  // namespace

bool HasNtfsSignature(ByteSpan boot) {
  return boot.size() >= 512 && std::memcmp(boot.data() + 3, "NTFS    ", 8) == 0;
}

bool ParseNtfsBootSector(ByteSpan boot, NTFS_VOLUME_DATA_BUFFER& data) {
  if (!HasNtfsSignature(boot)) return false;
  const auto bytesPerSector = ReadLEOr<std::uint16_t>(boot, 0x0B);
  const std::uint64_t sectorsPerCluster = SectorsPerCluster(ReadLEOr<std::uint8_t>(boot, 0x0D));
  if (!PowerOfTwo(bytesPerSector) || bytesPerSector < 256 || !PowerOfTwo(sectorsPerCluster)) return false;
  const std::uint64_t bytesPerCluster = bytesPerSector * sectorsPerCluster;
  const std::int64_t numberSectors = ReadLEOr<std::int64_t>(boot, 0x28);
  const std::uint64_t recordBytes = RecordBytes(ReadLEOr<std::int8_t>(boot, 0x40), bytesPerCluster);
  // Byte offsets of the volume must stay inside 63 bits with room to add to them.
  if (bytesPerCluster > kMaxBytesPerCluster || numberSectors <= 0 ||
      numberSectors > (std::int64_t{1} << 62) / bytesPerSector || !PowerOfTwo(recordBytes) || recordBytes < 256 ||
      recordBytes > kMaxRecordBytes) {
    return false;
  }
  data.BytesPerSector = bytesPerSector;
  data.BytesPerCluster = static_cast<std::uint32_t>(bytesPerCluster);
  data.NumberSectors = numberSectors;
  data.TotalClusters = data.NumberSectors / static_cast<std::int64_t>(sectorsPerCluster);
  data.MftStartLcn = ReadLEOr<std::int64_t>(boot, 0x30);
  data.Mft2StartLcn = ReadLEOr<std::int64_t>(boot, 0x38);
  data.BytesPerFileRecordSegment = static_cast<std::uint32_t>(recordBytes);
  data.ClustersPerFileRecordSegment = data.BytesPerFileRecordSegment / data.BytesPerCluster;
  data.VolumeSerialNumber = ReadLEOr<std::int64_t>(boot, 0x48);
  return data.MftStartLcn >= 0 && data.MftStartLcn < data.TotalClusters;
}

}  // namespace fse
