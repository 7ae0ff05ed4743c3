/*
 * Opens an exFAT volume and builds its entry tree. OpenVolume clears the earlier state, reads the
 * boot region (or its backup), caps the scan at the readable device size and loads the FAT. It
 * then reads the bitmap, up-case table and label from the root before walking the directories.
 * After the optional deep scan it places interleaved files, rates overlaps and sums folder sizes
 * from the bottom up. The geometry, FAT and bitmap read here are shared by the walk, the rating
 * and the data reads, so chain lookups need ReadFat first and deleted folders need the bitmap
 * first.
 */
#include "exfat/exfat_volume.h"

#include <algorithm>

#include "fsengine/wide_string.h"
#include "platform/drive_table.h"

namespace fse {
namespace {

// The first boot read takes the region at this sector size, so any smaller sector size is covered
// too.
constexpr std::uint32_t kMaxSectorBytes = 4096;
// The up-case table maps 65536 code units of two bytes; the bitmap of 2^32 clusters takes 512 MiB.
constexpr std::uint64_t kMaxUpcaseBytes = 2 * 65536 + 1024;

}  // namespace

template class EntryTreeVolume<ExfatEntry>;

// The root and the unknown folder exist from construction, so lookups and listings never meet
// null; ResetTree replaces them on each open.
ExfatVolume::ExfatVolume()
    : root_(std::make_unique<ExfatEntry>(this)), unknownDir_(std::make_unique<ExfatEntry>(this)) {}

ExfatVolume::~ExfatVolume() = default;

int ExfatVolume::OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) {
  // Counts from an earlier open are cleared; MakeEntry adds to them during the walk.
  FStats = {};
  const int opened = TCommonVolume::OpenVolume(drive, extendedscan, undeletesupport);
  if (opened != kErrorNone) return opened;
  FDrive = NormalizeDriveLetter(drive);
  // ResetTree also zeroes the geometry, so the boot region must be read before anything uses it.
  ResetTree();
  if (!ReadBootRegion()) return kErrorUnsupportedFileSystem;
  const std::int64_t volumeBytes = geometry_.volumeSectors * geometry_.bytesPerSector;
  const std::int64_t device = VolumeSizeBytes(FVolume);
  // A device size of 0 or less counts as unknown and the boot sector's size is used. Otherwise the
  // smaller wins, so a claim of 64 GiB on a 32 GiB device scans 32 GiB.
  scanEndBytes_ = device > 0 ? std::min(volumeBytes, device) : volumeBytes;
  if (scanEndBytes_ < volumeBytes) {
    NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0, "exFAT boot sector"},
               "the volume claims " + std::to_string(volumeBytes) + " bytes but only " + std::to_string(scanEndBytes_) +
                   " can be read");
  }
  ReadFat();
  FillRoot();
  // Cleared before the first progress call. Once it is set, step ignores further progress and
  // WalkTree stops.
  scanStopped_ = false;
  // Both phases are reported whatever the volume's size, as the FAT reader does: the tables read, then
  // the tree built in two steps; the walk reports on the way only on large volumes.
  const auto step = [this](int phase, std::int64_t current, std::int64_t total) {
    if (!scanStopped_ && DoProgress(phase, current, total)) scanStopped_ = true;
  };
  // Phase 0 is reported complete at once, since the tables were read without reports on the way.
  step(0, geometry_.clusterCount, geometry_.clusterCount);
  // The root is read here only for its metadata entries. WalkTree reads it again to make entries,
  // and by then the bitmap is in place.
  const DirectoryBytes rootBytes = ReadDirectory(DirectoryRuns(*root_));
  ReadRootMetadata(rootBytes);
  WalkTree(root_.get());
  step(1, 1, 2);
  // The deep scan runs only when asked for and when the walk was not cancelled.
  if (extendedscan && !scanStopped_) DeepScan();
  PlaceInterleavedFiles();
  // Overlaps are rated only after the deep scan and placement, so every deleted file's runs are
  // known.
  RateOverlaps();
  step(1, 2, 2);
  // Sizes are summed once the tree no longer grows; the two trees are summed apart and only the
  // root's sums go into the root record.
  root_->ComputeFolderFigures();
  unknownDir_->ComputeFolderFigures();
  FRootEntry->lFolderBaseSize = root_->FolderBaseSize();
  FRootEntry->lFolderTotalSize = root_->FolderTotalSize();
  // The set of walked directory clusters only serves the walk's cycle check and is dropped here.
  directoryClusters_.clear();
  return scanStopped_ ? kErrorCancelled : kErrorNone;
}

bool ExfatVolume::ReadBootRegion() {
  // The buffer fits the region at the largest sector size and is cut to what was actually read
  // before parsing.
  std::vector<std::uint8_t> region(exfat_boot::kRegionSectors * kMaxSectorBytes);
  region.resize(ReadBytes(0, region));
  std::string why;
  const auto parsed = ParseExfatBootSector(region, why);
  if (!parsed) {
    // A main boot sector that does not parse gives way to the first backup region that checks.
    if (ReadBackupBootRegion()) return true;
    NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0, "exFAT boot sector"}, why);
    return false;
  }
  geometry_ = *parsed;
  // The region is checked with the sector size taken from the parsed main sector.
  if (!BootRegionChecks(region, geometry_.bytesPerSector)) {
    // The main region's geometry stays in use when the backup does not check either.
    if (ReadBackupBootRegion()) return true;
    NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0, "exFAT boot region"},
               "the main boot region fails its checksum and no backup region checks");
    geometry_ = *parsed;
  }
  return true;
}

bool ExfatVolume::ReadBackupBootRegion() {
  // Tries the sector sizes 512, 1024, 2048 and 4096, because the backup's byte position depends on
  // that size. The first region that reads whole and checks is used.
  for (std::uint32_t sector = 512; sector <= kMaxSectorBytes; sector *= 2) {
    std::vector<std::uint8_t> region(exfat_boot::kRegionSectors * sector);
    const std::int64_t at = static_cast<std::int64_t>(exfat_boot::kBackupRegionSector) * sector;
    if (ReadBytes(at, region) != region.size()) continue;
    if (!BootRegionChecks(region, sector)) continue;
    std::string why;
    geometry_ = *ParseExfatBootSector(region, why);
    NoteBootSectorCopyUsed(at, sector);
    return true;
  }
  return false;
}

void ExfatVolume::ReadFat() {
  // One 4-byte value is needed for each cluster index below ClusterEnd, so an end of 1000 needs
  // 4000 bytes.
  const std::int64_t offset = geometry_.fatOffsetSector * geometry_.bytesPerSector;
  const auto needed = static_cast<std::uint64_t>(geometry_.ClusterEnd()) * exfat_fat::kEntryBytes;
  // Only bytes before the scan end are read. A shorter table still serves, with Next giving 0
  // beyond it.
  const std::uint64_t available = scanEndBytes_ > offset ? static_cast<std::uint64_t>(scanEndBytes_ - offset) : 0;
  std::vector<std::uint8_t> table(std::min(needed, available));
  if (table.size() < needed || ReadBytes(offset, table) != table.size()) {
    NoteDamage(DamageSite{DamagedStructure::kFat, -1, offset, "exFAT FAT"}, "the FAT cannot be read whole");
  }
  fat_ = ExfatFat(std::move(table));
}

std::vector<std::uint8_t> ExfatVolume::ReadMetadataFile(ByteSpan entry, std::size_t firstClusterField,
                                                        std::size_t lengthField, DamageSite site) {
  const auto first = ReadLEOr<std::uint32_t>(entry, firstClusterField);
  const auto length = ReadLEOr<std::uint64_t>(entry, lengthField);
  // A first cluster outside the heap, a zero length or a length larger than the heap gives an
  // empty result.
  if (!geometry_.IsValidCluster(first) || length == 0 || length > geometry_.HeapBytes()) {
    NoteDamage(site, "its directory entry names no place in the cluster heap");
    return {};
  }
  site.index = first;
  site.offset = geometry_.ClusterOffset(first);
  const std::int64_t clusters = geometry_.ClustersFor(static_cast<std::int64_t>(length));
  // The chain is capped at the clusters the length needs.
  std::vector<ExfatRun> runs = fat_.Chain(geometry_, first, clusters);
  // A chain that ends early is no chain: the file lies contiguously, as formatters write it.
  if (RunClusters(runs) < clusters) runs = {{first, std::min(clusters, geometry_.ClusterEnd() - first)}};
  DirectoryBytes read = ReadDirectory(runs);
  if (read.bytes.size() < length) NoteDamage(site, "cannot be read whole");
  // Whole clusters are cut to the exact length: a 5000-byte file in 4096-byte clusters reads 8192
  // bytes and keeps 5000.
  read.bytes.resize(std::min<std::size_t>(read.bytes.size(), static_cast<std::size_t>(length)));
  return std::move(read.bytes);
}

// The up-case table as a damage site: the cluster its entry names, where that lies in the heap.
DamageSite ExfatVolume::UpcaseSite(ByteSpan entry) const {
  const auto first = ReadLEOr<std::uint32_t>(entry, exfat_upcase_entry::kFirstCluster);
  // Without a valid cluster the site has no index or offset, both -1.
  if (!geometry_.IsValidCluster(first)) return DamageSite{DamagedStructure::kVolume, -1, -1, "exFAT up-case table"};
  return DamageSite{DamagedStructure::kVolume, first, geometry_.ClusterOffset(first), "exFAT up-case table"};
}

void ExfatVolume::ReadRootMetadata(const DirectoryBytes& root) {
  const ByteSpan bytes(root.bytes);
  bool bitmapSeen = false;
  for (std::size_t at = 0; at + kExfatEntrySize <= bytes.size(); at += kExfatEntrySize) {
    const ByteSpan entry = bytes.subspan(at, kExfatEntrySize);
    if (entry[kExfatEntryType] == kExfatEndOfDirectory) break;
    if (entry[kExfatEntryType] == exfat_bitmap_entry::kType && !bitmapSeen) {
      // With two FATs there are two bitmaps; the first serves the first FAT.
      bitmapSeen = true;
      bitmap_ =
          AllocationBitmap(ReadMetadataFile(entry, exfat_bitmap_entry::kFirstCluster, exfat_bitmap_entry::kDataLength,
                                            DamageSite{DamagedStructure::kBitmap, -1, -1, "exFAT allocation bitmap"}),
                           geometry_.clusterCount);
    } else if (entry[kExfatEntryType] == exfat_upcase_entry::kType) {
      const auto length = ReadLEOr<std::uint64_t>(entry, exfat_upcase_entry::kDataLength);
      // Sizes over the limit are refused before anything is read, so a bad length never causes a
      // huge read.
      if (length > kMaxUpcaseBytes) {
        NoteDamage(UpcaseSite(entry), "its size of " + std::to_string(length) + " bytes is out of range");
        continue;
      }
      const std::vector<std::uint8_t> table = ReadMetadataFile(entry, exfat_upcase_entry::kFirstCluster,
                                                               exfat_upcase_entry::kDataLength, UpcaseSite(entry));
      if (UpcaseTableChecksum(table) != ReadLEOr<std::uint32_t>(entry, exfat_upcase_entry::kTableChecksum)) {
        NoteDamage(UpcaseSite(entry), "fails its checksum; names compare by what it holds");
      }
      // The table is used even when its checksum fails, and each up-case entry replaces the one
      // before, so the last one in the root counts.
      upcase_ = UpcaseTable(table);
    } else if (entry[kExfatEntryType] == exfat_label_entry::kType) {
      // The count is capped at the field's maximum, so a bad count cannot read past the label
      // field.
      const std::size_t count =
          std::min<std::size_t>(entry[exfat_label_entry::kCharacterCount], exfat_label_entry::kMaxCharacters);
      label_.clear();
      for (std::size_t i = 0; i < count; ++i) {
        label_.push_back(static_cast<char16_t>(
            ReadLEOr<std::uint16_t>(entry, exfat_label_entry::kVolumeLabel + exfat_label_entry::kCharSize * i)));
      }
    }
  }
  if (!bitmapSeen) {
    NoteDamage(DamageSite{DamagedStructure::kDirectoryCluster, geometry_.rootCluster,
                          geometry_.ClusterOffset(geometry_.rootCluster), "exFAT root folder"},
               "names no allocation bitmap; every cluster counts as in use");
  }
}

void ExfatVolume::ResetTree() {
  // Drops the old tree, its records and the index that points into it, along with every table and
  // the geometry.
  entryIndex_.clear();
  directoryClusters_.clear();
  root_ = std::make_unique<ExfatEntry>(this);
  unknownDir_ = std::make_unique<ExfatEntry>(this);
  fat_ = ExfatFat();
  bitmap_ = AllocationBitmap();
  upcase_ = UpcaseTable();
  label_.clear();
  geometry_ = ExfatGeometry{};
}

void ExfatVolume::FillRoot() {
  // The root has no File entry, so its identity is the sector of its first cluster with offset -1,
  // and FindEntry recognises it by that -1.
  const std::int64_t rootSector = geometry_.ClusterOffset(geometry_.rootCluster) / geometry_.bytesPerSector;
  FRootString = std::u16string(1, FDrive) + u":\\";
  FRootEntry->bisDeleted = 0;
  FRootEntry->bisDirectory = 1;
  FRootEntry->lEntryID = rootSector;
  FRootEntry->lEntryIDEx = -1;
  FRootEntry->strFullPath = FRootString.data();
  ExfatEntry& root = *root_;
  root.isDirectory_ = true;
  root.entrySector_ = rootSector;
  root.entryOffset_ = -1;
  root.firstCluster_ = geometry_.rootCluster;
  root.fullPath_ = FRootString;
  ExfatEntry& unknown = *unknownDir_;
  unknown.isDirectory_ = true;
  // The reserved parent ID serves as its sector so listings that name it resolve through
  // FindEntry. TakePathFrom only builds its path under the root; no parent link is set.
  unknown.entrySector_ = FSE_PARENT_UNKNOWN_FILES;
  unknown.entryOffset_ = 0;
  unknown.name_ = kUnknownFilesAndFolders;
  unknown.TakePathFrom(root);
}

ExfatEntry* ExfatVolume::FindEntry(std::int64_t sector, std::int32_t offset) const {
  // Offset -1 is reserved for the root, so no other entry answers to it.
  if (offset == -1) return sector == root_->EntrySector() ? root_.get() : nullptr;
  if (sector == unknownDir_->EntrySector() && offset == unknownDir_->EntryOffset()) return unknownDir_.get();
  // Other negative offsets and negative sectors are refused, except kPlaceholderOffset.
  if ((offset < 0 && offset != kPlaceholderOffset) || sector < 0) return nullptr;
  const auto it = entryIndex_.find(IdentityKey(sector, offset));
  return it == entryIndex_.end() ? nullptr : it->second;
}

std::size_t ExfatVolume::ReadBytes(std::int64_t offset, std::span<std::uint8_t> out) const {
  return ReadVolumeBytes(FVolume, offset, out);
}

void ExfatVolume::NoteDataRead(std::int64_t bytes) {
  // A data read reports phase 0 as done at its byte count; while recycling, the callback's stop
  // answer goes to NoteSaveStop.
  const bool stop = DoProgress(0, bytes, bytes);
  if (FIsRecycling) NoteSaveStop(stop);
}

std::vector<ExfatRun> ExfatVolume::DataRuns(const ExfatEntry& entry) const {
  // Deleted entries use the runs their rating chose.
  if (entry.IsDeleted()) return entry.DeletedRuns();
  const std::int64_t first = entry.FirstCluster();
  if (!geometry_.IsValidCluster(first) || entry.DataLength() <= 0) return {};
  const std::int64_t clusters = geometry_.ClustersFor(entry.DataLength());
  // NoFatChain files are one contiguous run, cut at the heap's end.
  if (entry.NoFatChain()) return {{first, std::min(clusters, geometry_.ClusterEnd() - first)}};
  return fat_.Chain(geometry_, first, clusters);
}

bool ExfatVolume::SameName(std::u16string_view a, std::u16string_view b) const {
  // Names compare through the volume's up-case table, so equality follows that table's case
  // mapping.
  return upcase_.EqualNames(a, b);
}

}  // namespace fse
