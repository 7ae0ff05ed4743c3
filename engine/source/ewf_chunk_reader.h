// The chunks of an EWF image read straight from its segment files through their chunk tables. libewf
// opens and checks every image, but its reads allocate and inflate a chunk anew whenever its few cached
// chunks have moved on, and scattered small reads (file records between file data) meet the same
// chunk again and again. Here each chunk is inflated once into a cache of recent chunks, with
// libdeflate, whose inflate and Adler-32 are the faster ones.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "source/image_source.h"

namespace fse {

struct EwfGeometry {
  std::int64_t mediaSize = 0;
  std::int64_t chunkBytes = 0;
  std::int64_t sectorBytes = 0;
};

class EwfChunkReader {
 public:
  EwfChunkReader(const EwfChunkReader&) = delete;
  EwfChunkReader& operator=(const EwfChunkReader&) = delete;
  virtual ~EwfChunkReader() = default;

  // Reads as ImageSource::Read does: a chunk whose checksum fails reads as zeros and as a damaged range
  // that name (the image's first file) heads.
  virtual std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) = 0;

 protected:
  EwfChunkReader() = default;
};

// The reader of the segment files (in order) of an image of that geometry; nullptr when a segment's
// layout is another (EWF2, chunks outside a sectors section) or does not fit its file, or the tables
// do not list every chunk of the media: libewf reads the image then.
[[nodiscard]] std::unique_ptr<EwfChunkReader> OpenEwfChunkReader(const std::vector<std::string>& segments,
                                                                 const EwfGeometry& geometry, const std::string& name);

}  // namespace fse
