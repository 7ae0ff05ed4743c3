// Read-only raw access to volumes by drive letter: opening, reading whole sectors, the cluster bitmap,
// device numbers and the file-system name. Nothing here ever writes to a volume.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "fsengine/error_codes.h"
#include "fsengine/filetime.h"

namespace fse {

// An open volume: a file descriptor in a 32-bit cell; -1 when nothing is open (0 counts as not open too).
using RawVolumeHandle = std::int32_t;
inline constexpr RawVolumeHandle kInvalidVolumeHandle = -1;

// The source path of a drive ("" when the drive table does not know the letter): the stand-in for the
// volume device path.
[[nodiscard]] std::string VolumeDevicePath(char16_t drive);

// Opens the drive read-only: block devices unbuffered (O_DIRECT) where the kernel allows it, image
// files through the page cache, image containers (split raw, EWF, VHD/VHDX, VMDK, QCOW2) through their
// libraries as the disks they hold. Returns 0 with a valid handle or 1 with handle -1.
int OpenVolumeHandle(RawVolumeHandle& handle, char16_t drive);
// Where damage of the source that reads fail on is told (a container's chunk whose checksum fails):
// where on the image, and what, each damaged range once per handle.
using DamageSink = std::function<void(std::string where, std::string what)>;
void SetDamageSink(RawVolumeHandle handle, DamageSink sink);
// 0 when an open handle was closed, 3 when it was not open; the handle is -1 afterwards.
int CloseVolumeHandle(RawVolumeHandle& handle);

// Reads count sectors from firstSector. True only when every byte arrived; whatever did not arrive is
// zero-filled so that a failed read never shows stale memory.
bool ReadSectors(RawVolumeHandle handle, std::uint16_t count, std::uint32_t bytesPerSector, std::int64_t firstSector,
                 void* buffer);
bool ReadDriveSectors(char16_t drive, std::uint16_t count, std::uint32_t bytesPerSector, std::int64_t firstSector,
                      void* buffer);

// Reads out.size() bytes at a byte offset (any alignment). Returns the bytes really delivered from the
// start of out; the rest is zero-filled.
std::size_t ReadVolumeBytes(RawVolumeHandle handle, std::int64_t offset, std::span<std::uint8_t> out);

// Reads the boot sector in use with its real sector size (up to 4096 bytes): the first sector of the
// volume, or its copy when the drive table found the first one damaged.
[[nodiscard]] bool ReadBootSector(RawVolumeHandle handle, std::vector<std::uint8_t>& sector);
// Where the boot sector ReadBootSector reads lies in the volume (bytes): 0 unless a copy is used.
[[nodiscard]] std::int64_t BootSectorOffset(RawVolumeHandle handle);

// Size of the open volume in bytes (0 when unknown).
[[nodiscard]] std::int64_t VolumeSizeBytes(RawVolumeHandle handle);
// Logical sector size of the device behind the handle (512 for image files).
[[nodiscard]] std::uint32_t VolumeLogicalSectorSize(RawVolumeHandle handle);

// Device type, disk number and partition number of the block device behind the handle; -1 each for
// image files or when unknown.
void GetDeviceNumber(RawVolumeHandle handle, int& deviceType, int& deviceNumber, int& partitionNumber);

[[nodiscard]] bool IsFATVolume(char16_t drive);
[[nodiscard]] bool IsNTFSVolume(char16_t drive);
[[nodiscard]] bool IsExfatVolume(char16_t drive);

}  // namespace fse
