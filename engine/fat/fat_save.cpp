// Saving an entry, or a folder with its contents, below a destination folder. A dry run sizes the save
// first so that progress can be shown against the whole. Every name from the volume goes through the
// save target's safe names; a file that cannot be written is reported and the save goes on.
#include <vector>

#include "fat/fat_data_stream.h"
#include "fat/fat_volume.h"
#include "fsengine/filetime.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

constexpr std::int64_t kCopyPieceBytes = 1 << 20;

bool Taken(const TFatDirEntry& child, bool RestoreExistingFiles) {
  return RestoreExistingFiles || child.isDeleted() || child.GetHasDeletedChilds();
}

}  // namespace

std::int64_t TFATVolume::RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                                      bool RestoreExistingFiles) {
  TFatDirEntry* found = ResolveRecord(entry);
  if (found == nullptr) return 0;
  FCurrentData = found->Fullpath();
  saveStopped_ = false;
  int code = kErrorNone;
  std::string text;
  const std::unique_ptr<SaveFolder> folder = SaveFolder::Open(ToUtf8(DestinationFolder), code, text);
  BeginRecycling(folder ? SaveEntryTree(*found, *folder, true, RestoreExistingFiles) : 0);
  if (!folder) {
    ReportSaveFailure(found->Fullpath(), code, text);
    EndRecycling();
    return 0;
  }
  const std::int64_t written = SaveEntryTree(*found, *folder, false, RestoreExistingFiles);
  if (saveStopped_ && saveErrorCode_ == kErrorNone) saveErrorCode_ = kErrorCancelled;
  EndRecycling();
  return written;
}

std::int64_t TFATVolume::SaveEntryTree(TFatDirEntry& entry, SaveFolder& folder, bool SizeOnly,
                                       bool RestoreExistingFiles) {
  if (!entry.isDirectory()) {
    if (SizeOnly) return entry.FileSize();
    return SaveFile(entry, folder);
  }
  std::unique_ptr<SaveFolder> created;
  SaveFolder* target = &folder;
  // The root has no name of its own: its contents go straight into the destination.
  if (!SizeOnly && &entry != FRootDir.get()) {
    int code = kErrorNone;
    std::string text;
    created = folder.Subfolder(entry.LongFileName(), code, text);
    if (!created) {
      NoteSaveStop(ReportSaveFailure(entry.Fullpath(), code, text));
      return 0;
    }
    target = created.get();
  }
  std::int64_t total = 0;
  for (const auto& child : entry.Children()) {
    if (saveStopped_) break;
    if (Taken(*child, RestoreExistingFiles)) total += SaveEntryTree(*child, *target, SizeOnly, RestoreExistingFiles);
  }
  return total;
}

std::int64_t TFATVolume::SaveFile(TFatDirEntry& entry, SaveFolder& folder) {
  FCurrentData = entry.Fullpath();
  int code = kErrorNone;
  std::string text;
  const std::unique_ptr<OutputFile> file = folder.CreateFile(entry.LongFileName(), code, text);
  if (!file) {
    NoteSaveStop(ReportSaveFailure(entry.Fullpath(), code, text));
    return 0;
  }
  std::int64_t copied = 0;
  if (!CopyStream(entry, *file, copied) && file->ErrorCode() == kErrorNone) {
    code = saveStopped_ ? kErrorCancelled : kErrorReadData;
    text = saveStopped_ ? "the save was stopped after " + std::to_string(copied) + " of " +
                              std::to_string(entry.FileSize()) + " bytes"
                        : "only " + std::to_string(copied) + " of " + std::to_string(entry.FileSize()) +
                              " bytes could be read from the volume";
  }
  // FAT keeps wall-clock times: placed in this system's zone, as the listings show them.
  const SaveSource source{entry.Fullpath(),
                          entry.EntrySector(),
                          entry.EntryOffset(),
                          entry.FileSize(),
                          LocalFileTimeToUtc(entry.AlteredTime()),
                          LocalFileTimeToUtc(entry.ReadTime())};
  std::int64_t kept = 0;
  NoteSaveStop(FinishSavedFile(*file, source, code, text, kept));
  return kept;
}

bool TFATVolume::CopyStream(TFatDirEntry& entry, OutputFile& file, std::int64_t& copied) {
  TFATDataStream& stream = *entry.Stream();
  stream.Seek(0, SeekOrigin::Begin);
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(entry.FileSize(), kCopyPieceBytes)));
  while (copied < entry.FileSize() && !saveStopped_) {
    const std::int64_t wanted = std::min(entry.FileSize() - copied, kCopyPieceBytes);
    const std::int64_t got = stream.Read(piece.data(), wanted);
    if (got > 0 && !file.Write(std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(got)))) {
      return false;
    }
    copied += std::max<std::int64_t>(got, 0);
    if (got < wanted) return false;
  }
  return copied == entry.FileSize();
}

void TFATVolume::NoteSaveStop(bool stop) {
  if (stop) saveStopped_ = true;
}

}  // namespace fse
