// Whether a folder of this system lies on a drive of the drive table, so that writing there could
// overwrite what a scan of that drive is trying to recover.
#pragma once

#include <string>

#include "platform/drive_table.h"

namespace fse {

// True when the folder (which need not exist yet; its nearest existing parent decides) is on a file
// system mounted from the drive's device: the device itself, or for an image, a loop device that
// reads that image. A folder beside an image file is not on the drive: writing there cannot change
// the image's bytes. A path whose nearest existing folder cannot be found or examined counts as on the
// drive.
[[nodiscard]] bool IsPathOnDriveSource(const std::string& path, const DriveSource& drive);

}  // namespace fse
