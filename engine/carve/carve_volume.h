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
#include <optional>
#include <string>
#include <thread>

#include "carve/carver.h"
#include "common/common_volume.h"
#include "common/save_target.h"

namespace fse {

inline constexpr char16_t kCarvedFilesFolder[] = u"Carved Files";

// Where the carved files go: a program groups them by its own categories, in its own language.
struct CarveFolders {
  std::u16string top = kCarvedFilesFolder;
  // Folder name by lower-case extension, "*" for the rest; an extension named by neither gets its own.
  std::map<std::string, std::u16string> byExtension;

  // "Carved Files|Pictures=jpg;png|Other=*"; nothing for text that names no top folder.
  static std::optional<CarveFolders> Parse(std::u16string_view text);
  [[nodiscard]] std::u16string FolderOf(const std::string& extension) const;
};

class CarveVolume : public TCommonVolume {
 public:
  // The free space of the drive's file system, asked for on the worker thread; nothing when the file
  // system cannot tell (the caller then needs the whole drive).
  using FreeSpace = std::function<std::optional<std::vector<ByteRange>>(int& code)>;

  CarveVolume();
  ~CarveVolume() override;

  // Before Start: the folders the files go in (else one per extension below "Carved Files").
  void SetFolders(CarveFolders folders) { folders_ = std::move(folders); }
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
  std::vector<PItemData> Candidates(const _EnumOptions& options, _EnumResult& result);
  Entry* FileOf(PItemData entry);
  std::vector<Entry*> FilesBelow(const Folder& folder);
  std::int64_t SaveFile(Entry& file, SaveFolder& folder);
  std::int64_t SaveFolderTree(Folder& folder, SaveFolder& target, bool dryRun);

  CarveSettings settings_;
  CarveFolders folders_;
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
