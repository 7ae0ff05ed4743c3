/*
 * Checks an NTFS boot sector and turns it into NTFS_VOLUME_DATA_BUFFER fields, and reads a
 * volume's first sector. ParseNtfsBootSector first needs the signature and power-of-two sizes. It
 * writes data before its final check, so on false some fields may already be overwritten.
 */
#include "drive/ntfs_boot_sector.h"

#include <algorithm>
#include <cstring>

namespace fse {
namespace {

bool PowerOfTwo(std::uint64_t v) {
  // Zero is excluded; v & (v - 1) clears the lowest set bit and is zero only for a single bit:
  // 4096 & 4095 = 0.
  return v != 0 && (v & (v - 1)) == 0;
}

// Clusters per record and per index block: positive = clusters, negative = 2^-n bytes.
std::uint32_t RecordBytes(std::int8_t encoded, std::uint32_t bytesPerCluster) {
  // A positive byte counts clusters: 2 with 4096-byte clusters gives 8192 bytes. Otherwise the
  // byte is -n: 0xF6 is -10, which gives 1024 bytes. A shift of 31 or more gives 0, which the
  // caller rejects.
  if (encoded > 0) return static_cast<std::uint32_t>(encoded) * bytesPerCluster;
  const int shift = -encoded;
  return shift < 31 ? (1U << shift) : 0;
}

}  // namespace

bool HasNtfsSignature(ByteSpan boot) {
  // The OEM ID at offset 3 must be "NTFS" followed by four spaces.
  return boot.size() >= 512 && std::memcmp(boot.data() + 3, "NTFS    ", 8) == 0;
}

bool ParseNtfsBootSector(ByteSpan boot, NTFS_VOLUME_DATA_BUFFER& data) {
  if (!HasNtfsSignature(boot)) return false;
  const auto bytesPerSector = ReadLEOr<std::uint16_t>(boot, 0x0B);
  const auto spcByte = ReadLEOr<std::uint8_t>(boot, 0x0D);
  // Above 0x80 the byte is a negative exponent: 0xF4 stands for 2^(256 - 0xF4) = 4096 sectors.
  const std::uint64_t sectorsPerCluster = spcByte <= 0x80 ? spcByte : (1ULL << (256 - spcByte));
  if (!PowerOfTwo(bytesPerSector) || bytesPerSector < 256 || !PowerOfTwo(sectorsPerCluster)) return false;
  const std::uint64_t bytesPerCluster = bytesPerSector * sectorsPerCluster;
  if (bytesPerCluster > (1ULL << 31)) return false;
  data.BytesPerSector = bytesPerSector;
  data.BytesPerCluster = static_cast<std::uint32_t>(bytesPerCluster);
  data.NumberSectors = ReadLEOr<std::int64_t>(boot, 0x28);
  // NumberSectors is signed: a negative count gives a negative cluster count, which fails the
  // final check.
  data.TotalClusters = data.NumberSectors / static_cast<std::int64_t>(sectorsPerCluster);
  data.MftStartLcn = ReadLEOr<std::int64_t>(boot, 0x30);
  data.Mft2StartLcn = ReadLEOr<std::int64_t>(boot, 0x38);
  data.BytesPerFileRecordSegment = RecordBytes(ReadLEOr<std::int8_t>(boot, 0x40), data.BytesPerCluster);
  // A record smaller than a cluster gives 0 clusters per record: 1024-byte records in 4096-byte
  // clusters.
  data.ClustersPerFileRecordSegment = data.BytesPerFileRecordSegment / data.BytesPerCluster;
  data.VolumeSerialNumber = ReadLEOr<std::int64_t>(boot, 0x48);
  // The MFT must start inside the volume, and records must be a power of two of at least 256
  // bytes.
  return data.NumberSectors > 0 && data.MftStartLcn >= 0 && data.MftStartLcn < data.TotalClusters &&
         PowerOfTwo(data.BytesPerFileRecordSegment) && data.BytesPerFileRecordSegment >= 256;
}

bool ReadBootSector(TVolumeHandle handle, std::vector<std::uint8_t>& sector) {
  // 4096 bytes are whole sectors for every sector size in use; a tiny image may hold less.
  const std::int64_t size = VolumeSizeBytes(handle);
  // The volume size caps the read at 4096 bytes, and an unknown size (0 or less) asks for 4096. At
  // least 512 zero-filled bytes are allocated, and success needs 512 bytes read.
  const std::size_t want = size > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(size, 4096)) : 4096;
  sector.assign(std::max<std::size_t>(want, 512), 0);
  return ReadVolumeBytes(handle, 0, sector) >= 512;
}

}  // namespace fse
