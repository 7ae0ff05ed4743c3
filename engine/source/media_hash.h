// Hashes of a source's media data, read from start to end: SHA-256 always, MD5 and SHA-1 on request
// (to compare with what an image stored when it was made).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "source/image_source.h"

namespace fse {

struct MediaHashes {
  std::string sha256;
  std::string md5;
  std::string sha1;
  std::int64_t bytes = 0;
  std::int64_t unreadBytes = 0;  // hashed as the zeros the read gave
  bool stopped = false;
};

// progress(bytes read, media size) returns true to stop.
[[nodiscard]] MediaHashes HashMedia(ImageSource& source, bool md5AndSha1,
                                    const std::function<bool(std::int64_t, std::int64_t)>& progress);

}  // namespace fse
