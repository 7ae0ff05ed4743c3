// One file or folder found on an exFAT volume, live or deleted, as a node of the volume's entry tree.
// An entry owns its children, its boundary record and its read stream. Its identity is where its File
// entry lies: the sector and the byte offset within it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exfat/exfat_fat.h"
#include "fsengine/fileSystemDLLHeader.h"
#include "fsengine/read_stream.h"

namespace fse {

class ExfatVolume;
class ExfatDataStream;

class ExfatEntry : public StreamProvider {
 public:
  explicit ExfatEntry(ExfatVolume* volume);
  ExfatEntry(const ExfatEntry&) = delete;
  ExfatEntry& operator=(const ExfatEntry&) = delete;
  ~ExfatEntry() override;

  [[nodiscard]] bool IsDirectory() const { return isDirectory_; }
  [[nodiscard]] bool IsDeleted() const { return isDeleted_; }
  [[nodiscard]] const std::u16string& Name() const { return name_; }
  [[nodiscard]] const std::u16string& Folder() const { return folder_; }
  [[nodiscard]] const std::u16string& FullPath() const { return fullPath_; }
  [[nodiscard]] std::int64_t CreateTime() const { return createTime_; }
  [[nodiscard]] std::int64_t ModifiedTime() const { return modifiedTime_; }
  [[nodiscard]] std::int64_t AccessTime() const { return accessTime_; }
  // The same instants in UTC, for the times of saved files.
  [[nodiscard]] std::int64_t ModifiedTimeUtc() const { return modifiedTimeUtc_; }
  [[nodiscard]] std::int64_t AccessTimeUtc() const { return accessTimeUtc_; }
  [[nodiscard]] std::uint32_t Attributes() const { return attributes_; }
  // Files: the data length; folders have size 0 in listings.
  [[nodiscard]] std::int64_t FileSize() const { return isDirectory_ ? 0 : dataLength_; }
  [[nodiscard]] std::int64_t DataLength() const { return dataLength_; }
  [[nodiscard]] std::int64_t ValidDataLength() const { return validDataLength_; }
  [[nodiscard]] std::int64_t FirstCluster() const { return firstCluster_; }
  [[nodiscard]] bool NoFatChain() const { return noFatChain_; }
  [[nodiscard]] std::int32_t Quality() const { return quality_; }
  [[nodiscard]] bool DeepScanFound() const { return deepScanFound_; }
  [[nodiscard]] std::int64_t EntrySector() const { return entrySector_; }
  [[nodiscard]] std::int32_t EntryOffset() const { return entryOffset_; }
  [[nodiscard]] ExfatEntry* Parent() const { return parent_; }
  [[nodiscard]] ExfatVolume* Volume() const { return volume_; }
  [[nodiscard]] const std::vector<std::unique_ptr<ExfatEntry>>& Children() const { return children_; }
  // Where a deleted entry's data is read from; empty for live entries, which follow the FAT or their run.
  [[nodiscard]] const std::vector<ExfatRun>& DeletedRuns() const { return deletedRuns_; }
  [[nodiscard]] TCommonStream* CommonStream() { return &commonStream_; }
  [[nodiscard]] PItemData Data() const { return data_; }

  // Folder figures, fixed once the scan has finished.
  [[nodiscard]] bool HasFiles() const { return hasFiles_; }
  [[nodiscard]] bool HasDeletedChildren() const { return hasDeletedChildren_; }
  [[nodiscard]] std::int64_t FolderBaseSize() const { return folderBaseSize_; }
  [[nodiscard]] std::int64_t FolderTotalSize() const { return folderTotalSize_; }

  ExfatDataStream* Stream();
  ReadStream* GetReadStream() override;
  PItemData EnsureData();

 private:
  friend class ExfatVolume;

  ExfatEntry* Append(std::unique_ptr<ExfatEntry> child);
  void TakePathFrom(const ExfatEntry& parent);
  void ComputeFolderFigures();

  ExfatVolume* volume_;
  ExfatEntry* parent_ = nullptr;
  std::vector<std::unique_ptr<ExfatEntry>> children_;
  std::u16string name_;
  std::u16string folder_;
  std::u16string fullPath_;
  bool isDirectory_ = false;
  bool isDeleted_ = false;
  bool noFatChain_ = false;
  bool deepScanFound_ = false;
  std::uint32_t attributes_ = 0;
  std::int64_t createTime_ = 0;
  std::int64_t modifiedTime_ = 0;
  std::int64_t accessTime_ = 0;
  std::int64_t modifiedTimeUtc_ = 0;
  std::int64_t accessTimeUtc_ = 0;
  std::int64_t dataLength_ = 0;
  std::int64_t validDataLength_ = 0;
  std::int64_t firstCluster_ = 0;
  std::int32_t quality_ = 100;
  std::int64_t entrySector_ = 0;
  std::int32_t entryOffset_ = 0;
  std::vector<ExfatRun> deletedRuns_;
  std::unique_ptr<ExfatDataStream> stream_;
  TCommonStream commonStream_;
  PItemData data_ = nullptr;
  bool hasFiles_ = false;
  bool hasDeletedChildren_ = false;
  std::int64_t folderBaseSize_ = 0;
  std::int64_t folderTotalSize_ = 0;
};

}  // namespace fse
