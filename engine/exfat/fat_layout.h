// The exFAT file allocation table: one 32-bit little-endian value per cluster.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::exfat_fat {
inline constexpr std::size_t kEntryBytes = 4;             // 4: one value per cluster, clusters 0 and 1 reserved
inline constexpr std::uint32_t kBadCluster = 0xFFFFFFF7;  // the cluster is bad
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFF;  // the chain ends here
}  // namespace fse::exfat_fat
