// One file or folder found on a FAT volume, live or deleted, as a node of the volume's entry tree. An
// entry owns its children, its boundary record, its read stream and the TCommonStream that leads to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fat/fat_quality.h"
#include "fsengine/fileSystemDLLHeader.h"
#include "fsengine/read_stream.h"

namespace fse {

class TFATVolume;
class TFATDataStream;

class TFatDirEntry : public StreamProvider {
 public:
  explicit TFatDirEntry(TFATVolume* volume);
  TFatDirEntry(const TFatDirEntry&) = delete;
  TFatDirEntry& operator=(const TFatDirEntry&) = delete;
  ~TFatDirEntry() override;

  [[nodiscard]] bool isDirectory() const { return FisDirectory; }
  [[nodiscard]] const std::u16string& ShortFileName() const { return FShortFilename; }
  [[nodiscard]] const std::u16string& LongFileName() const { return FLongFilename; }
  [[nodiscard]] std::int64_t ReadTime() const { return FReadTime; }
  [[nodiscard]] std::int64_t CreateTime() const { return FCreateTime; }
  [[nodiscard]] std::int64_t AlteredTime() const { return FAlteredTime; }
  [[nodiscard]] std::uint32_t FileFlags() const { return FFileFlags; }
  [[nodiscard]] bool isDeleted() const { return FisDeleted; }
  [[nodiscard]] TFatDirEntry* ParentDirEntry() const { return FParentDirEntry; }
  [[nodiscard]] std::int64_t FileSize() const { return FFilesize; }
  [[nodiscard]] std::int32_t EntryOffset() const { return FEntryOffset; }
  [[nodiscard]] const std::u16string& Folder() const { return FFolder; }
  [[nodiscard]] const std::u16string& Fullpath() const { return FFullPath; }
  [[nodiscard]] TFATVolume* Volume() const { return FVolume; }
  [[nodiscard]] std::int32_t Quality() const { return FQuality; }
  [[nodiscard]] bool DeepScanFound() const { return FDeepScanFound; }
  [[nodiscard]] PItemData Data() const { return FData; }
  [[nodiscard]] std::int64_t StartSector() const { return FStartSector; }
  [[nodiscard]] std::int64_t EntrySector() const { return FEntrySector; }
  // Where a deleted file's data is taken from when it does not lie contiguously; empty otherwise.
  [[nodiscard]] const std::vector<ClusterRun>& DeletedRuns() const { return deletedRuns_; }
  // How many clusters of a live file's chain can be read before it breaks; -1 when it is whole.
  [[nodiscard]] std::int64_t ReadableClusters() const { return readableClusters_; }
  [[nodiscard]] TCommonStream* CommonStream() { return &FCommonStream; }
  [[nodiscard]] const std::vector<std::unique_ptr<TFatDirEntry>>& Children() const { return children_; }

  // Folder figures, fixed once the scan has finished.
  [[nodiscard]] bool HasFiles() const { return hasFiles_; }
  [[nodiscard]] bool GetHasDeletedChilds() const { return hasDeletedChilds_; }
  [[nodiscard]] std::int64_t FolderBaseSize() const { return folderBaseSize_; }
  [[nodiscard]] std::int64_t FoldertotalSize() const { return folderTotalSize_; }

  // The entry's data stream, made on first use.
  TFATDataStream* Stream();
  ReadStream* GetReadStream() override;

  // The entry's boundary record, made on first use and kept until the entry dies.
  PItemData EnsureData();

 private:
  friend class TFATVolume;

  TFatDirEntry* Append(std::unique_ptr<TFatDirEntry> child);
  std::unique_ptr<TFatDirEntry> Detach(const TFatDirEntry* child);
  // Takes the parent's path as its own folder, and passes that on to its descendants.
  void TakePathFrom(const TFatDirEntry& parent);
  void ComputeFolderFigures();

  std::vector<std::unique_ptr<TFatDirEntry>> children_;
  bool FisDirectory = false;
  std::u16string FShortFilename;
  std::u16string FLongFilename;
  std::int64_t FReadTime = 0;
  std::int64_t FCreateTime = 0;
  std::uint32_t FFileFlags = 0;
  std::int64_t FAlteredTime = 0;
  bool FisDeleted = false;
  TFatDirEntry* FParentDirEntry = nullptr;
  std::int64_t FFilesize = 0;
  std::int32_t FEntryOffset = -1;
  std::u16string FFolder;
  std::u16string FFullPath;
  std::unique_ptr<TFATDataStream> FStream;
  TFATVolume* FVolume;
  std::int32_t FQuality = 0;
  bool FDeepScanFound = false;
  PItemData FData = nullptr;
  std::int64_t FStartSector = 0;
  std::int64_t FEntrySector = 0;
  std::vector<ClusterRun> deletedRuns_;
  std::int64_t readableClusters_ = -1;
  // Byte offset of its short record on the volume; -1 for the root and placeholders.
  std::int64_t entryByte_ = -1;
  TCommonStream FCommonStream;
  bool FDirect = false;
  bool hasFiles_ = false;
  bool hasDeletedChilds_ = false;
  std::int64_t folderBaseSize_ = 0;
  std::int64_t folderTotalSize_ = 0;
};

}  // namespace fse
