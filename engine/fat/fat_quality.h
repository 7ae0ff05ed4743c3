// How much of a deleted file can still be recovered: the share of the clusters it took (counted
// contiguously from its first one) that the FAT marks free.
#pragma once

#include <cstdint>

#include "fat/fat_geometry.h"
#include "fat/fat_table.h"

namespace fse {

// 100 * part / whole rounded to the nearest integer, halves to the even neighbour; whole > 0.
[[nodiscard]] std::int32_t PercentHalfEven(std::int64_t part, std::int64_t whole);

// 0..100. End-of-chain values count as free (on FAT32 only 0x0FFFFFF8 itself); clusters past the end
// of the data area are not rated; a file without clusters rates 0.
[[nodiscard]] std::int32_t DeletedFileQuality(const TFatTable& fat, const TFatGeometry& geometry,
                                              std::int64_t startSector, std::int64_t fileSize);

}  // namespace fse
