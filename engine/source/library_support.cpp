/*
 * Two helpers for the container sources: a positioned read that loops until the whole range has
 * arrived, and a search for a differencing image's parent, first at the stored path and then under
 * that name beside the child.
 */
#include "source/library_support.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fse {

bool PreadAll(int fd, std::uint8_t* out, std::int64_t length, std::int64_t offset) {
  for (std::int64_t done = 0; done < length;) {
    const ssize_t got =
        pread(fd, out + done, static_cast<std::size_t>(length - done), static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means the file ended before length bytes arrived; false is returned even though
    // part of out may already be filled.
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

std::string ResolveParentPath(const std::string& child, const std::string& stored, std::string& missing) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!stored.empty() && stored.front() == '/' && fs::is_regular_file(stored, ec)) return stored;
  // Both separators are searched so that a Windows path stored by the child still yields its last
  // component, e.g. C:\img\base.vhd gives base.vhd.
  const std::size_t slash = stored.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? stored : stored.substr(slash + 1);
  const fs::path beside = fs::path(child).parent_path() / name;
  if (!name.empty() && fs::is_regular_file(beside, ec)) return beside.string();
  missing = name.empty() ? stored : beside.string();
  return {};
}

}  // namespace fse
