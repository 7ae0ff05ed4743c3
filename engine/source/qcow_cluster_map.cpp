/*
 * Parses a QCOW2 header, keeps the L1 table, and maps a disk offset to its cluster through the L2
 * table that the L1 entry names. L2 tables are read on demand into a cache of the 32 used most
 * recently. Read refuses any header it cannot follow exactly: other versions, cluster sizes
 * outside 512 bytes to 2 MiB, backing files, encryption, a size unlike mediaSize, or incompatible
 * features beyond the dirty bit. Locate answers Zeros, Stored with a file offset, or Other for
 * clusters that are compressed, carry reserved bits, are misaligned or lie outside the file.
 */
#include "source/qcow_cluster_map.h"

#include <array>

#include "fsengine/le_reader.h"
#include "source/library_support.h"
#include "source/qcow2_layout.h"

namespace fse {
namespace {

using namespace qcow2_table_layout;

// Cluster sizes from 2^9 = 512 bytes up to 2^21 = 2 MiB are accepted.
constexpr std::uint32_t kSmallestClusterBits = 9;
constexpr std::uint32_t kLargestClusterBits = 21;
constexpr std::size_t kCachedL2Tables = 32;

std::optional<std::vector<std::uint64_t>> ReadTable(int fd, std::int64_t offset, std::int64_t entries) {
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(entries) * kEntrySize);
  if (!PreadAll(fd, raw.data(), std::ssize(raw), offset)) return std::nullopt;
  std::vector<std::uint64_t> table(static_cast<std::size_t>(entries));
  // Entries are big-endian; raw holds exactly entries times eight bytes, so every read fits.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = ReadBE<std::uint64_t>(raw, i * kEntrySize).value_or(0);
  return table;
}

}  // namespace

QcowClusterMap::QcowClusterMap(int fd, std::int64_t fileSize, std::int64_t clusterBytes, std::vector<std::uint64_t> l1,
                               bool zeroBit)
    : fd_(fd),
      fileSize_(fileSize),
      clusterBytes_(clusterBytes),
      l2Entries_(clusterBytes / static_cast<std::int64_t>(kEntrySize)),
      l1_(std::move(l1)),
      zeroBit_(zeroBit) {}

std::unique_ptr<QcowClusterMap> QcowClusterMap::Read(int fd, std::int64_t fileSize, std::int64_t mediaSize) {
  namespace header = qcow2_header_layout;
  std::array<std::uint8_t, header::kVersion3Size> raw{};
  // A file shorter than a version-3 header is refused before any field is read.
  if (fileSize < std::ssize(raw) || !PreadAll(fd, raw.data(), std::ssize(raw), 0) ||
      ReadBE<std::uint32_t>(raw, header::kMagic) != header::kMagicValue)
    return nullptr;
  const std::uint32_t version = ReadBE<std::uint32_t>(raw, header::kVersion).value_or(0);
  const std::uint32_t clusterBits = ReadBE<std::uint32_t>(raw, header::kClusterBits).value_or(0);
  const std::uint64_t features =
      version == 3 ? ReadBE<std::uint64_t>(raw, header::kIncompatibleFeatures).value_or(1) : 0;
  if ((version != 2 && version != 3) || clusterBits < kSmallestClusterBits || clusterBits > kLargestClusterBits ||
      ReadBE<std::uint64_t>(raw, header::kBackingFileOffset) != 0 ||
      ReadBE<std::uint32_t>(raw, header::kCryptMethod) != 0 ||
      ReadBE<std::uint64_t>(raw, header::kSize) != static_cast<std::uint64_t>(mediaSize) ||
      (features & ~header::kDirtyBit) != 0)
    return nullptr;
  const std::int64_t clusterBytes = std::int64_t{1} << clusterBits;
  // An L2 table holds clusterBytes / 8 entries of one cluster each: with 64 KiB clusters, 8192 ×
  // 65536 bytes = 512 MiB per L1 entry.
  const std::int64_t l2Bytes = clusterBytes / static_cast<std::int64_t>(kEntrySize) * clusterBytes;
  // This is rounded up: a 1 GiB disk with 64 KiB clusters needs 2 L1 entries. The header may list
  // more, but only the entries needed are read.
  const std::int64_t l1Needed = (mediaSize + l2Bytes - 1) / l2Bytes;
  const std::int64_t l1Size = ReadBE<std::uint32_t>(raw, header::kL1Size).value_or(0);
  const auto l1Offset = ReadBE<std::uint64_t>(raw, header::kL1TableOffset).value_or(0);
  // The L1 table must lie wholly inside the file; comparing l1Offset with fileSize first keeps the
  // signed cast below in range.
  if (l1Size < l1Needed || l1Offset == 0 || l1Offset > static_cast<std::uint64_t>(fileSize) ||
      static_cast<std::int64_t>(l1Offset) > fileSize - l1Needed * static_cast<std::int64_t>(kEntrySize))
    return nullptr;
  auto l1 = ReadTable(fd, static_cast<std::int64_t>(l1Offset), l1Needed);
  if (!l1) return nullptr;
  // The zero bit in L2 entries is honoured only for version 3.
  return std::unique_ptr<QcowClusterMap>(new QcowClusterMap(fd, fileSize, clusterBytes, std::move(*l1), version == 3));
}

const std::vector<std::uint64_t>* QcowClusterMap::L2Table(std::size_t index) {
  // A linear search over at most 32 tables; a hit moves to the front, so the back is always the
  // table used least recently.
  for (auto it = l2Cache_.begin(); it != l2Cache_.end(); ++it) {
    if (it->first != index) continue;
    l2Cache_.splice(l2Cache_.begin(), l2Cache_, it);
    return &l2Cache_.front().second;
  }
  const std::uint64_t entry = l1_[index];
  const auto offset = static_cast<std::int64_t>(entry & kOffsetMask);
  // An L1 entry with reserved bits, a misaligned offset or a table not wholly inside the file
  // yields no table and nothing is cached, so a later Locate checks it again.
  if ((entry & kL1Reserved) != 0 || offset % clusterBytes_ != 0 || offset > fileSize_ - clusterBytes_) return nullptr;
  auto table = ReadTable(fd_, offset, l2Entries_);
  if (!table) return nullptr;
  // The least recently used table is dropped before inserting; a pointer from an earlier call
  // stays valid only until its table is dropped.
  if (l2Cache_.size() == kCachedL2Tables) l2Cache_.pop_back();
  l2Cache_.emplace_front(index, std::move(*table));
  return &l2Cache_.front().second;
}

QcowCluster QcowClusterMap::Locate(std::int64_t offset) {
  const std::int64_t cluster = offset / clusterBytes_;
  const auto l1Index = static_cast<std::size_t>(cluster / l2Entries_);
  // Offsets beyond the L1 entries the disk needs go to the caller as Other.
  if (l1Index >= l1_.size()) return {QcowCluster::Kind::Other};
  // An L1 entry with no offset and no reserved bits names no L2 table, so the whole range it
  // covers reads as zeros.
  if ((l1_[l1Index] & kOffsetMask) == 0 && (l1_[l1Index] & kL1Reserved) == 0) return {QcowCluster::Kind::Zeros};
  const std::vector<std::uint64_t>* table = L2Table(l1Index);
  // A table this map cannot read or trust: libqcow reads those bytes and reports why they fail.
  if (table == nullptr) return {QcowCluster::Kind::Other};
  const std::uint64_t entry = (*table)[static_cast<std::size_t>(cluster % l2Entries_)];
  // Compressed clusters, reserved bits, or a zero bit in a version-2 image are left to the caller.
  if ((entry & kCompressedBit) != 0 || (entry & kL2Reserved) != 0 || ((entry & kZeroBit) != 0 && !zeroBit_))
    return {QcowCluster::Kind::Other};
  const auto stored = static_cast<std::int64_t>(entry & kOffsetMask);
  // A zero bit or an entry with no offset reads as zeros, because Read accepted only images
  // without a backing file.
  if ((entry & kZeroBit) != 0 || stored == 0) return {QcowCluster::Kind::Zeros};
  // A stored cluster must be cluster-aligned and start inside the file; a cluster cut short by the
  // file's end shows up when it is read.
  if (stored % clusterBytes_ != 0 || stored >= fileSize_) return {QcowCluster::Kind::Other};
  return {QcowCluster::Kind::Stored, stored};
}

}  // namespace fse
