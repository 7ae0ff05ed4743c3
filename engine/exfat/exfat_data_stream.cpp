/*
 * Serves an exFAT file's data to ReadStream. Size comes from the entry. ReadAt walks the runs the
 * volume gives for the entry, reads only up to the valid data length and zero-fills the rest. The
 * runs are fetched once and cached, and each read reports its byte count to the volume.
 */
#include "exfat/exfat_data_stream.h"

#include <algorithm>

#include "exfat/exfat_entry.h"
#include "exfat/exfat_volume.h"

namespace fse {

std::int64_t ExfatDataStream::Size() const {
  return entry_->FileSize();
}

const std::vector<ExfatRun>& ExfatDataStream::Runs() {
  if (runsKnown_) return runs_;
  runsKnown_ = true;
  // This is computed once; later reads reuse the cached runs, even when the list is empty.
  runs_ = entry_->Volume()->DataRuns(*entry_);
  return runs_;
}

std::int64_t ExfatDataStream::ReadAt(std::int64_t position, std::span<std::uint8_t> out) {
  const ExfatVolume& volume = *entry_->Volume();
  const std::int64_t clusterBytes = volume.Geometry().bytesPerCluster;
  const auto total = static_cast<std::int64_t>(out.size());
  // What lies past the valid data length was never written: zeros, without reading the volume.
  const std::int64_t valid = std::clamp<std::int64_t>(entry_->ValidDataLength() - position, 0, total);
  std::fill(out.begin() + valid, out.end(), std::uint8_t{0});
  std::int64_t delivered = 0;
  std::int64_t runStart = 0;
  for (const ExfatRun& run : Runs()) {
    const std::int64_t runBytes = run.count * clusterBytes;
    const std::int64_t at = position + delivered;
    // Runs that end before the current position only advance runStart.
    if (delivered < valid && at < runStart + runBytes) {
      const std::int64_t inRun = at - runStart;
      const std::int64_t bytes = std::min(valid - delivered, runBytes - inRun);
      const std::int64_t offset = volume.Geometry().ClusterOffset(run.first) + inRun;
      const auto got = static_cast<std::int64_t>(
          volume.ReadBytes(offset, out.subspan(static_cast<std::size_t>(delivered), static_cast<std::size_t>(bytes))));
      delivered += got;
      // A short volume read stops the walk, and what was read so far is kept.
      if (got < bytes) break;
    }
    runStart += runBytes;
    if (delivered >= valid) break;
  }
  // Once all valid bytes are read, the zeroed tail counts and the whole buffer is delivered;
  // otherwise only the bytes read are returned, and a read error is noted.
  const std::int64_t got = delivered < valid ? delivered : total;
  if (got < total) NoteReadError();
  entry_->Volume()->NoteDataRead(got);
  return got;
}

}  // namespace fse
