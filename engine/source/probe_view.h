// A descriptor that libblkid can probe for any source. libblkid reads only file descriptors, and a
// container's descriptor holds the container, not the disk: for a container this is a sparse in-memory
// file of the disk's size holding the disk's bytes where identification looks (both ends of the disk
// and of the volume, the partition tables' sectors); elsewhere it reads as zeros.
#pragma once

#include <cstdint>
#include <string>

namespace fse {

// The volume at offset with length (0: to the end) of the device or image at path. Returns a read-only
// descriptor the caller closes, or -1.
[[nodiscard]] int OpenProbeDescriptor(const std::string& path, std::int64_t offset, std::int64_t length);

}  // namespace fse
