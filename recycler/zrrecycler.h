// The Windows recycle bin of one scanned drive: its three on-disk layouts ("$Recycle.Bin" with "$I"/"$R"
// pairs; "RECYCLER" and "RECYCLED" with an "INFO2" index per folder) read into a tree of entries that
// carry ready _ItemData records, so that the main window lists, filters, previews and recovers them like
// entries of the scanned volume.
//
// Paths stay Windows-style everywhere ("E:\$Recycle.Bin\S-1-5-21-...-1001\$RAB12CD.txt", folders end
// with "\"). Where the files really are is the business of a RecycleSource: the drive's mount point
// when it is mounted, otherwise the scanned volume itself through the loaded library.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fsengine/fileSystemDLLHeader.h"
#include "fsengine/fsengine_api.h"

namespace fse {
struct FileSystemLibrary;
}
namespace recycle {
struct ParsedInfo2Record;
}

// Read-only access to the files of one drive by Windows-style path ("E:\dir\name"); names compare
// case-insensitively, as on Windows. Nothing is ever written.
class RecycleSource {
 public:
  RecycleSource() = default;
  RecycleSource(const RecycleSource&) = delete;
  RecycleSource& operator=(const RecycleSource&) = delete;
  virtual ~RecycleSource() = default;

  [[nodiscard]] virtual bool FolderExists(const QString& path) = 0;
  [[nodiscard]] virtual bool FileExists(const QString& path) = 0;
  // Names (not paths) inside the folder matching the mask ("*", "$I*"; case-insensitive), hidden and
  // system ones included, "." and ".." left out, in the order the folder gives them. Empty when the
  // folder cannot be listed.
  [[nodiscard]] virtual QStringList List(const QString& folder, const QString& mask) = 0;
  // An open, read-only, seekable device over a file; nullptr when it cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<QIODevice> Open(const QString& path) = 0;
  // Windows attribute bits of a file or folder (read-only 0x1, hidden 0x2, system 0x4, directory 0x10,
  // archive 0x20 ...), as far as the source knows them; nothing when the path does not exist.
  [[nodiscard]] virtual std::optional<std::uint32_t> Attributes(const QString& path) = 0;
  // Size in bytes of a file; nothing when it is not a file.
  [[nodiscard]] virtual std::optional<std::int64_t> FileSize(const QString& path) = 0;
};

// The drive as mounted: "E:\" stands for the mount point.
[[nodiscard]] std::unique_ptr<RecycleSource> MakeMountedRecycleSource(QChar drive, const QString& mountPoint);
// The drive through the scanned volume (opened with undelete support, so that entries carry their
// read streams): folders are walked from the root entry with EnumSubItems. The records it keeps belong
// to the open volume: read the recycle bin again, or Clear() it, before that volume is closed.
[[nodiscard]] std::unique_ptr<RecycleSource> MakeVolumeRecycleSource(const fse::FileSystemLibrary& library,
                                                                     VolumeID volume, QChar drive);
// The mount point when the library's drive table has one for the drive, else the volume.
[[nodiscard]] std::unique_ptr<RecycleSource> MakeRecycleSource(const fse::FileSystemLibrary& library, VolumeID volume,
                                                               QChar drive);

// One item that was moved to the recycle bin, or one file or folder inside a recycled folder.
class TRecylceEntry {
 public:
  explicit TRecylceEntry(RecycleSource* source);
  TRecylceEntry(const TRecylceEntry&) = delete;
  TRecylceEntry& operator=(const TRecylceEntry&) = delete;
  ~TRecylceEntry();

  // Where the item lies inside the recycle bin; folders end with "\".
  [[nodiscard]] const QString& BinFilename() const { return FDeletedFilename; }
  // Where it was before deletion.
  [[nodiscard]] const QString& Origfilename() const { return Forigfilename; }
  // Deletion time as a local FILETIME (100-ns units since 1601-01-01); 0 where unknown.
  [[nodiscard]] std::int64_t DeleteTime() const { return FDeletetime; }
  [[nodiscard]] std::int64_t FileSize() const { return FFileSize; }
  [[nodiscard]] bool isDirectory() const { return FIsDirectory; }
  // The "$I" file that described the item; empty for the INFO2 layouts and for entries inside folders.
  [[nodiscard]] const QString& IndexFileName() const { return FIndexFilename; }
  [[nodiscard]] std::int32_t IconIndex() const { return FIconIndex; }
  void SetIconIndex(std::int32_t index) { FIconIndex = index; }
  [[nodiscard]] const QString& TypeName() const { return FTypename; }
  void SetTypeName(const QString& name) { FTypename = name; }
  // The entries inside a recycled folder.
  [[nodiscard]] const std::vector<std::unique_ptr<TRecylceEntry>>& Files() const { return FFiles; }
  // The record for the lists: Reserved3 holds this entry; strFullPath is BinFilename.
  [[nodiscard]] PItemData ItemData() const { return FItemData; }

  // The item still exists in the recycle bin as a file (folders are not files).
  [[nodiscard]] bool BinFileExists() const;
  // Read-only device over the item's data, wherever it lives; nullptr when it cannot be opened.
  [[nodiscard]] std::unique_ptr<QIODevice> OpenStream() const;
  // The item's current attribute bits, for the search's attribute filter.
  [[nodiscard]] std::optional<std::uint32_t> FileAttributes() const;

  // The recycle-bin entry a record of a list belongs to, or nullptr for a record of the volume.
  [[nodiscard]] static TRecylceEntry* FromItemData(const _ItemData* item);

 private:
  friend class TZRRecycler;

  void ReadFolderContents(const std::function<void()>& processMessages, int depth);
  void FillItemData();

  QString FDeletedFilename;
  QString Forigfilename;
  std::int64_t FDeletetime = 0;
  std::int64_t FFileSize = 0;
  std::vector<std::unique_ptr<TRecylceEntry>> FFiles;
  std::int32_t FIconIndex = -1;
  QString FTypename;
  bool FIsDirectory = false;
  QString FIndexFilename;
  PItemData FItemData = nullptr;
  RecycleSource* source_ = nullptr;
};

// The recycle bin of one drive. The main window owns one (FBitBucket) and reads it after every scan.
class TZRRecycler {
 public:
  TZRRecycler() = default;
  TZRRecycler(const TZRRecycler&) = delete;
  TZRRecycler& operator=(const TZRRecycler&) = delete;
  ~TZRRecycler();

  // Empties the list and reads the recycle bin of the drive through the source, which the recycler
  // keeps for the entries' streams. Lists showing the old records must be emptied first. A call made
  // from inside the message hook while reading is ignored.
  void EnumFiles(QChar drive, std::unique_ptr<RecycleSource> source);
  // Frees all entries and the source.
  void Clear();

  // The top-level entries in the order read: "$Recycle.Bin", then "RECYCLER", then "RECYCLED".
  [[nodiscard]] const std::vector<std::unique_ptr<TRecylceEntry>>& Files() const { return Ffiles; }

  // Run while reading every 100 "$I" files and folder entries, so that the program can let pending
  // window messages run (QCoreApplication::processEvents). Must not free or re-read this recycler.
  void SetProcessMessagesHook(std::function<void()> hook) { processMessages_ = std::move(hook); }

 private:
  void ReadIndexFiles(const QString& folder);
  void ReadInfo2File(const QString& folder);
  void ReadInfo2Record(const QString& folder, const recycle::ParsedInfo2Record& record);
  void ReadLayout(const QString& root, const QString& name, void (TZRRecycler::*reader)(const QString&));

  std::vector<std::unique_ptr<TRecylceEntry>> Ffiles;
  std::unique_ptr<RecycleSource> source_;
  std::function<void()> processMessages_;
  bool reading_ = false;
};
