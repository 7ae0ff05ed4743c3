// Picks the volume reader for a drive by the file system found on it.
#pragma once

#include <memory>

#include "common/common_volume.h"

namespace fse {

// The NTFS, FAT or exFAT reader for the drive, not yet opened. Nothing, with code 1 (the drive is not in
// the drive table or cannot be read) or 15 (no file system of those on it), otherwise.
[[nodiscard]] std::unique_ptr<TCommonVolume> CreateVolumeReader(char16_t drive, int& code);

}  // namespace fse
