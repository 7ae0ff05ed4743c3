// How much of a deleted file can still be recovered, and where its data is taken from: the clusters
// that follow its first one, or, where clusters in use now interrupt them, the free clusters around
// those (the way a file is written around others).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/percent.h"
#include "fat/fat_geometry.h"
#include "fat/fat_table.h"

namespace fse {

// 0..100: the share of the clusters from the first one on, as many as the size needs, that the FAT
// marks free. End-of-chain values count as free (on FAT32 only 0x0FFFFFF8 itself); clusters past the
// end of the data area are not rated; an empty file has nothing to lose and rates 100.
[[nodiscard]] std::int32_t DeletedFileQuality(const FatTable& fat, const FatGeometry& geometry,
                                              std::int64_t startSector, std::int64_t fileSize);

struct ClusterRun {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

struct DeletedFileLayout {
  std::int32_t quality = 0;
  // Empty: the data lies contiguously from the first cluster on.
  std::vector<ClusterRun> runs;
};

// Contiguous where that fits. When clusters in use now interrupt the run and the free clusters that
// follow the first one (skipping the used ones, within reach) hold the whole size, those are taken
// instead; their order is a guess, so such a file rates at most 98.
[[nodiscard]] DeletedFileLayout PlanDeletedFile(const FatTable& fat, const FatGeometry& geometry,
                                                std::int64_t startSector, std::int64_t fileSize);

// How a live file's cluster chain ends before its size is covered.
enum class ChainFault : std::uint8_t {
  kNone,       // it covers the size
  kLoop,       // it returns to a cluster it passed
  kFree,       // it leads into a cluster the FAT marks free
  kOutside,    // it leads to a bad, reserved or out-of-range cluster
  kShort,      // it ends before the size is covered
  kPastTable,  // it leads past the end of the FAT that was read
};

struct ChainCheck {
  ChainFault fault = ChainFault::kNone;
  // How many clusters from the first one on can be read in the chain's order (the needed count when whole).
  std::int64_t readable = 0;
  // The cluster whose FAT value is wrong (fault other than kNone).
  std::int64_t at = 0;
};

// Follows a live file's chain from its first cluster for as many clusters as needed, in time linear
// in that count and constant memory (a loop is found by Brent's method).
[[nodiscard]] ChainCheck CheckChain(const FatTable& fat, const FatGeometry& geometry, std::int64_t first,
                                    std::int64_t needed);
[[nodiscard]] std::string DescribeChainFault(const ChainCheck& check, std::int64_t needed);

}  // namespace fse
