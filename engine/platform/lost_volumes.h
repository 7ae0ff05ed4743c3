// Volumes no partition table names: found on a disk by their boot sectors or the copies of them, when
// the table is gone or damaged, leaves space unexplained, or the user asks.
#pragma once

#include <cstdint>
#include <vector>

#include "boot/volume_candidate.h"
#include "source/image_source.h"

namespace fse {

// Searches bytes [from, to) of the disk, every 512-byte sector, in large sequential reads, for boot
// sectors and their copies, and returns the volumes they make that hold together: inside the disk,
// with the structure the boot sector puts behind it where it says, and (exFAT) a boot region whose
// checksum holds. A sector that is a found volume's copy starts no volume of its own; a boot sector
// and its copy make one volume. By offset.
[[nodiscard]] std::vector<VolumeCandidate> SearchLostVolumes(ImageSource& disk, std::int64_t from, std::int64_t to);

}  // namespace fse
