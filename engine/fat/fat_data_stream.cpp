/*
 * Delivers a file's bytes for one directory entry: a live entry reads through its FAT chain, and a
 * deleted one reads through its recovered cluster runs or, without runs, straight on from its
 * start sector. Every route stops at its first short read. ReadChain leaves a cursor at the last
 * cluster it read, so ClusterAt can begin a later read there instead of at the chain's start.
 */
#include "fat/fat_data_stream.h"

#include <algorithm>

#include "fat/fat_dir_entry.h"
#include "fat/fat_volume.h"

namespace fse {

std::int64_t TFATDataStream::Size() const {
  return FEntry->FileSize();
}

std::int64_t TFATDataStream::ReadAt(std::int64_t position, std::span<std::uint8_t> out) {
  std::int64_t got = 0;
  if (!FEntry->isDeleted()) {
    got = ReadChain(position, out);
  } else {
    got = FEntry->DeletedRuns().empty() ? ReadContiguous(position, out) : ReadRuns(position, out);
  }
  // Any shortfall is noted as a read error, including one from a position past the end.
  if (got < static_cast<std::int64_t>(out.size())) NoteReadError();
  FEntry->Volume()->NoteDataRead(got);
  return got;
}

std::int64_t TFATDataStream::ReadContiguous(std::int64_t position, std::span<std::uint8_t> out) {
  const TFATVolume& volume = *FEntry->Volume();
  const FatGeometry& g = volume.Geometry();
  const std::int64_t start = FEntry->StartSector() * g.bytesPerSector + position;
  const std::int64_t end = g.sectorCount * g.bytesPerSector;
  // The request is clamped to what is left of the volume, and to 0 past its end: 512 bytes asked
  // for 100 bytes before the end read 100.
  const std::int64_t wanted = std::clamp<std::int64_t>(end - start, 0, static_cast<std::int64_t>(out.size()));
  return static_cast<std::int64_t>(volume.ReadBytes(start, out.first(static_cast<std::size_t>(wanted))));
}

std::int64_t TFATDataStream::ReadRuns(std::int64_t position, std::span<std::uint8_t> out) {
  const TFATVolume& volume = *FEntry->Volume();
  const FatGeometry& g = volume.Geometry();
  const std::int64_t clusterBytes = g.bytesPerCluster;
  const auto total = static_cast<std::int64_t>(out.size());
  std::int64_t delivered = 0;
  std::int64_t runStart = 0;  // byte position of the run's first cluster in the file
  for (const ClusterRun& run : FEntry->DeletedRuns()) {
    const std::int64_t runBytes = run.count * clusterBytes;
    const std::int64_t at = position + delivered;
    // Runs lie end to end in file order, and runs that end before the position are skipped. With
    // 4096-byte clusters, runs of 2 and 1 clusters, position 6000 and 4000 bytes: 2192 bytes come
    // from the first run and 1808 from the start of the second.
    if (delivered < total && at < runStart + runBytes) {
      const std::int64_t inRun = at - runStart;
      const std::int64_t bytes = std::min(total - delivered, runBytes - inRun);
      const std::int64_t offset = g.ClusterToSector(run.first) * g.bytesPerSector + inRun;
      const auto got = static_cast<std::int64_t>(
          volume.ReadBytes(offset, out.subspan(static_cast<std::size_t>(delivered), static_cast<std::size_t>(bytes))));
      delivered += got;
      if (got < bytes) break;
    }
    runStart += runBytes;
  }
  return delivered;
}

std::int64_t TFATDataStream::ClusterAt(std::int64_t index) {
  const FatGeometry& g = FEntry->Volume()->Geometry();
  if (BeyondChain(index)) return 0;
  std::int64_t at = 0;
  std::int64_t cluster = g.SectorToCluster(FEntry->StartSector());
  // The cursor is used only when it lies at or before index; a break in the chain gives 0.
  if (cursorIndex_ >= 0 && cursorIndex_ <= index) {
    at = cursorIndex_;
    cluster = cursorCluster_;
  }
  for (; at < index && g.IsValidCluster(cluster); ++at) cluster = FEntry->Volume()->Fat().GetFatEntry(cluster);
  return g.IsValidCluster(cluster) ? cluster : 0;
}

bool TFATDataStream::BeyondChain(std::int64_t index) const {
  const std::int64_t readable = FEntry->ReadableClusters();
  // A negative count sets no limit.
  return readable >= 0 && index >= readable;
}

std::int64_t TFATDataStream::ReadChain(std::int64_t position, std::span<std::uint8_t> out) {
  const TFATVolume& volume = *FEntry->Volume();
  const FatGeometry& g = volume.Geometry();
  const std::int64_t clusterBytes = g.bytesPerCluster;
  std::int64_t index = position / clusterBytes;
  std::int64_t inCluster = position % clusterBytes;
  std::int64_t cluster = ClusterAt(index);
  std::int64_t delivered = 0;
  const auto total = static_cast<std::int64_t>(out.size());
  while (delivered < total && cluster != 0) {
    // Clusters that follow each other on the volume are read in one go.
    std::int64_t run = 1;
    // With 4096-byte clusters, position 5000 (index 1, 904 bytes in) and 8000 bytes wanted, a
    // contiguous chain stops the run at 3 clusters, since 12288 - 904 covers 8000.
    while (run * clusterBytes - inCluster < total - delivered && !BeyondChain(index + run) &&
           static_cast<std::int64_t>(volume.Fat().GetFatEntry(cluster + run - 1)) == cluster + run &&
           g.IsValidCluster(cluster + run)) {
      ++run;
    }
    const std::int64_t bytes = std::min(total - delivered, run * clusterBytes - inCluster);
    const std::int64_t offset = g.ClusterToSector(cluster) * g.bytesPerSector + inCluster;
    const auto got = static_cast<std::int64_t>(
        volume.ReadBytes(offset, out.subspan(static_cast<std::size_t>(delivered), static_cast<std::size_t>(bytes))));
    delivered += got;
    if (got < bytes) break;
    index += run - 1;
    cluster += run - 1;
    cursorIndex_ = index;
    cursorCluster_ = cluster;
    if (delivered < total) {
      const std::uint32_t next = volume.Fat().GetFatEntry(cluster);
      ++index;
      // A FAT value outside the data area, or one past the readable count, ends the loop.
      cluster = g.IsValidCluster(next) && !BeyondChain(index) ? next : 0;
      inCluster = 0;
    }
  }
  return delivered;
}

}  // namespace fse
