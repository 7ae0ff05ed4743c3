// The deep scan: every free cluster that no walk read is searched for entry sets, 32 bytes at a time.
// A set counts when its checksum holds, its name hash matches its name and its data lies in the heap;
// what a cluster holds goes below "Unknown Files and Folders" as a folder "Unknown Folder (cluster)",
// and the folders among it are walked like deleted folders.
#include <algorithm>

#include "exfat/exfat_volume.h"

namespace fse {
namespace {

constexpr std::int64_t kPieceBytes = 1 << 20;
constexpr std::int64_t kProgressEveryBytes = 64 << 20;

std::u16string Decimal(std::int64_t value) {
  const std::string text = std::to_string(value);
  return {text.begin(), text.end()};
}

}  // namespace

void ExfatVolume::DeepScan() {
  const std::int64_t clusterBytes = geometry_.bytesPerCluster;
  const std::int64_t piece = std::max<std::int64_t>(1, kPieceBytes / clusterBytes);
  const auto total = static_cast<std::int64_t>(geometry_.HeapBytes());
  std::int64_t lastReport = 0;
  std::vector<std::uint8_t> buffer;
  for (std::int64_t c = 2; c < geometry_.ClusterEnd() && !scanStopped_;) {
    if (bitmap_.InUse(c) || directoryClusters_.contains(c)) {
      ++c;
      continue;
    }
    std::int64_t run = 1;
    while (run < piece && c + run < geometry_.ClusterEnd() && !bitmap_.InUse(c + run) &&
           !directoryClusters_.contains(c + run)) {
      ++run;
    }
    const std::int64_t offset = geometry_.ClusterOffset(c);
    const std::int64_t bytes = std::clamp<std::int64_t>(run * clusterBytes, 0, scanEndBytes_ - offset);
    if (bytes <= 0) break;
    buffer.resize(static_cast<std::size_t>(bytes));
    buffer.resize(ReadBytes(offset, buffer));
    const ByteSpan span(buffer);
    ExfatEntry* folder = nullptr;
    std::int64_t folderCluster = 0;
    for (std::size_t at = 0; at + kExfatEntrySize <= span.size(); at += kExfatEntrySize) {
      if (!IsFileEntryType(span[at])) continue;
      const auto set = DecodeEntrySet(span.subspan(at));
      if (!set || !set->checksumOk || upcase_.NameHash(set->name) != set->nameHash ||
          set->dataLength > geometry_.HeapBytes() ||
          !(geometry_.IsValidCluster(set->firstCluster) || (set->firstCluster == 0 && set->dataLength == 0))) {
        continue;
      }
      const std::int64_t cluster = c + static_cast<std::int64_t>(at) / clusterBytes;
      if (directoryClusters_.contains(cluster)) continue;
      if (folder == nullptr || folderCluster != cluster) {
        folder = MakePlaceholder(cluster);
        folderCluster = cluster;
      }
      ExfatEntry* made = MakeEntry(folder, *set, offset + static_cast<std::int64_t>(at), true);
      if (made != nullptr && made->IsDirectory()) WalkTree(made);
      at += (set->EntryCount() - 1) * kExfatEntrySize;
    }
    c += run;
    const std::int64_t done = (c - 2) * clusterBytes;
    if (done - lastReport >= kProgressEveryBytes) {
      lastReport = done;
      if (DoProgress(0, done, total)) scanStopped_ = true;
    }
  }
}

ExfatEntry* ExfatVolume::MakePlaceholder(std::int64_t cluster) {
  auto entry = std::make_unique<ExfatEntry>(this);
  ExfatEntry& e = *entry;
  e.isDirectory_ = true;
  e.isDeleted_ = true;
  e.deepScanFound_ = true;
  e.attributes_ = exfat_file_entry::kAttrDirectory;
  e.entrySector_ = geometry_.ClusterOffset(cluster) / geometry_.bytesPerSector;
  e.entryOffset_ = kPlaceholderOffset;
  e.name_ = u"Unknown Folder (" + Decimal(cluster) + u")";
  e.TakePathFrom(*unknownDir_);
  if (ExfatEntry* existing = FindEntry(e.entrySector_, e.entryOffset_)) return existing;
  ++FStats.ideletedfolders;
  entryIndex_.emplace(IdentityKey(e.entrySector_, e.entryOffset_), &e);
  return unknownDir_->Append(std::move(entry));
}

}  // namespace fse
