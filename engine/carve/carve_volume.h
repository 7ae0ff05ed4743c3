// The files carved from a drive, as a volume like the others: a root, "Carved Files" and one folder per
// type below it, each carved file an _ItemData that enumerates, saves and reads like any entry. The scan
// runs on a worker thread of its own; the entries found so far can be enumerated while it runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "carve/carver.h"
#include "common/common_volume.h"
#include "common/save_target.h"

namespace fse {

inline constexpr char16_t kCarvedFilesFolder[] = u"Carved Files";

class CarveVolume : public TCommonVolume {
 public:
  // The free space of the drive's file system, asked for on the worker thread; nothing when the file
  // system cannot tell (the caller then needs the whole drive).
  using FreeSpace = std::function<std::optional<std::vector<ByteRange>>(int& code)>;

  CarveVolume();
  ~CarveVolume() override;

  // Opens the drive and starts the worker; 0, or the code why it could not start.
  int Start(char16_t drive, CarveSettings settings, FreeSpace freeSpace, TOnProgressCallback callback, void* userData);
  void Stop() { stop_ = true; }
  // The result (0, 10 when stopped, or why it failed), or -1 when still running after timeoutMs.
  int Wait(std::uint32_t timeoutMs);

  bool isFolderEmpty(PItemData entry) override;
  bool HasDeletedChilds(PItemData entry) override;
  int SubFolderCount(PItemData entry) override;
  bool EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) override;
  _EnumResult StartEnumeration(PEnumOptions options) override;
  std::int64_t RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                            bool RestoreExistingFiles) override;
  bool PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) override;

  struct Entry;
  struct Folder;

 private:
  void Run(const FreeSpace& freeSpace);
  void Add(const CarvedItem& item);
  Folder* FolderOf(PItemData entry);
  Entry* FileOf(PItemData entry);
  std::vector<Entry*> FilesBelow(const Folder& folder);
  std::int64_t SaveFile(Entry& file, SaveFolder& folder);
  std::int64_t SaveFolderTree(Folder& folder, SaveFolder& target, bool dryRun);

  CarveSettings settings_;
  TOnProgressCallback carveCallback_ = nullptr;
  void* carveUserData_ = nullptr;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool running_ = false;
  int result_ = kErrorNone;
  std::unique_ptr<Folder> root_;
  std::unique_ptr<Folder> carved_;
  std::map<std::string, std::unique_ptr<Folder>> typeFolders_;
  std::vector<std::unique_ptr<Entry>> files_;
  bool saveStopped_ = false;
  std::thread worker_;
};

}  // namespace fse
