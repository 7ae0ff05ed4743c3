// The abstract scanned volume: the handle, the two base entries every scan shows (the root and
// "Unknown Files and Folders"), the statistics of the last open, progress and enumeration callbacks,
// throttling, the shared filter tests and the error texts. The NTFS and FAT readers derive from it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fsengine/error_codes.h"
#include "fsengine/fileSystemDLLHeader.h"
#include "fsengine/fsengine_api.h"
#include "fsengine/name_mask.h"
#include "fsengine/read_stream.h"
#include "platform/commonfs_funcs.h"

namespace fse {

// The text of the unknown-files base entry.
inline constexpr char16_t kUnknownFilesAndFolders[] = u"Unknown Files and Folders";

// The kind of on-disk structure a damage note is about.
enum class DamagedStructure : std::uint8_t {
  kVolume,            // the volume as a whole, or a structure that has no kind of its own
  kBootSector,        // boot sector or its backup
  kFat,               // the file allocation table
  kDirectoryCluster,  // a cluster (or the fixed root region) read as directory records; index: cluster
  kDirectoryEntry,    // one directory record; index: the cluster holding it
  kClusterChain,      // a file's or folder's cluster chain; index: its first cluster
  kMft,               // the MFT as a whole; index: first byte of the MFT range, or -1
  kMftRecord,         // one MFT record; index: its number
  kAttribute,         // an attribute of an MFT record; index: the record's number
  kRunList,           // a non-resident attribute's data runs; index: the record's number
  kIndexEntry,        // an entry of a folder index; index: the record's number
  kBitmap,            // the volume's cluster bitmap
  kEntrySet,          // a directory entry set; index: the cluster holding it
};

// Where damage was met: which structure, its number (record or cluster; -1 when it has none) and the
// byte offset on the volume (-1 when unknown); a label names it in the text instead of kind and number.
struct DamageSite {
  DamagedStructure structure = DamagedStructure::kVolume;
  std::int64_t index = -1;
  std::int64_t offset = -1;
  const char* label = nullptr;
};

// Something a scan or a read met that was damaged: where (as text, "MFT record 0", "FAT directory
// cluster 1234", and as a site) and what. At most this many are kept per open, and one more saying
// that there were more.
inline constexpr std::size_t kMaxDamageNotes = 200;
struct DamageNote {
  std::string where;
  std::string what;
  DamageSite site;
};

class OutputFile;

// The entry a file being saved comes from, as its save reports it: the path on the volume, the identity
// the enumeration hands out, the size it should have and the times it gets (FILETIME, UTC; 0 unknown).
struct SaveSource {
  std::u16string_view volumePath;
  std::int64_t entryId = 0;
  std::int64_t entryIdEx = 0;
  std::int64_t expectedBytes = 0;
  std::int64_t modifiedUtc = 0;
  std::int64_t accessedUtc = 0;
};

// The readable name of a site: "MFT record 42", "FAT cluster chain 17".
[[nodiscard]] std::string DescribeDamageSite(const DamageSite& site);

// A stretch of bytes on the volume.
struct ByteRange {
  std::int64_t offset = 0;
  std::int64_t length = 0;
};

class TCommonVolume {
 public:
  TCommonVolume();
  TCommonVolume(const TCommonVolume&) = delete;
  TCommonVolume& operator=(const TCommonVolume&) = delete;
  virtual ~TCommonVolume();

  // Stores the flags, closes what was open and opens the drive: 1 when it cannot be opened, else 0.
  // Every reader calls this first from its own open.
  virtual int OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport);
  virtual bool isFolderEmpty(PItemData entry) = 0;
  virtual bool HasDeletedChilds(PItemData entry) = 0;
  virtual int SubFolderCount(PItemData entry) = 0;
  virtual bool EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) = 0;
  virtual _EnumResult StartEnumeration(PEnumOptions options) = 0;
  // Saves the entry (a file, or a folder with its contents) below the folder; returns bytes written.
  virtual std::int64_t RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                                    bool RestoreExistingFiles) = 0;
  virtual bool PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) = 0;
  // The clusters the file system of the open volume holds free, as byte ranges on the volume in
  // ascending order (adjacent clusters joined). Nothing when the reader cannot tell.
  [[nodiscard]] virtual std::optional<std::vector<ByteRange>> FreeByteRanges() { return std::nullopt; }
  // Fills what GetEntryDetails gives of an entry this volume handed out (details arrive zeroed); false
  // for an entry that is not its own.
  virtual bool DescribeEntry(PItemData /*entry*/, _EntryDetails& /*details*/) { return false; }

  // 0 when an open handle was closed, 3 when none was open. Parsed records stay until the next open.
  int CloseVolume();

  [[nodiscard]] static std::u16string ErrorToString(int id);

  // Pauses about 200 ms after every 200 ms of work while throttling is on, letting the program's
  // pending window messages run (through the hook) on the way.
  void DoSlowDown();

  // Filters shared by the readers and the programs.
  // Throws EInvalidMask for a malformed mask; readers compile a NameMask once per enumeration instead.
  [[nodiscard]] static bool MatchesMaskMulti(std::u16string_view AFileName, std::u16string_view AWildMask);
  [[nodiscard]] static bool MatchesDate(std::int64_t createTime, std::int64_t alteredTime, std::int64_t readTime,
                                        const _EnumOptions* options);
  [[nodiscard]] static bool MatchesFlags(bool isdir, std::uint32_t fileflags, const _EnumOptions* options);
  // lSizeFrom <= size <= lSizeTo in bytes; a negative lSizeFrom switches the test off, lSizeTo -1 is open.
  [[nodiscard]] static bool MatchesSize(std::int64_t size, const _EnumOptions* options);

  [[nodiscard]] RawVolumeHandle VolumeHandle() const { return FVolume; }
  [[nodiscard]] char16_t Drive() const { return FDrive; }
  [[nodiscard]] bool SlowDown() const { return FDoSlowDown; }
  void SetSlowDown(bool on) { FDoSlowDown = on; }
  [[nodiscard]] const _EnumResult& Stats() const { return FStats; }
  [[nodiscard]] void* CallBackUserData() const { return FCallBackUserData; }
  void SetCallBackUserData(void* data) { FCallBackUserData = data; }
  [[nodiscard]] TOnProgressCallback OnProgressCallBack() const { return FOnProgressCallBack; }
  void SetOnProgressCallBack(TOnProgressCallback callback) { FOnProgressCallBack = callback; }
  [[nodiscard]] TEnumSubItems_Callback OnEnumerateCallBack() const { return FOnEnumerateCallback; }
  void SetOnEnumerateCallBack(TEnumSubItems_Callback callback) { FOnEnumerateCallback = callback; }
  [[nodiscard]] PItemData RootEntry() const { return FRootEntry; }
  [[nodiscard]] PItemData UnknownFilesAndFolders() const { return FUnknownFilesAndFolder; }
  // What "let pending window messages run" means for the program that drives the engine; none by default.
  void SetProcessMessagesHook(std::function<void()> hook) { processMessages_ = std::move(hook); }
  [[nodiscard]] const std::u16string& CurrentData() const { return FCurrentData; }

 protected:
  // Reports progress; during a save the numbers become bytes of the whole save. True asks to stop.
  bool DoProgress(int status, std::int64_t current, std::int64_t total);
  // Reports one entry; false when no enumeration callback is set. True asks to stop.
  bool DoEnumerate(PItemData item, std::int64_t current, std::int64_t total);

  // Save bookkeeping for the readers' RecycleEntry.
  void BeginRecycling(std::int64_t totalBytes);
  void EndRecycling() { FIsRecycling = false; }
  // Tells the caller that an entry could not be saved, or only in part (progress status 2), and keeps
  // the first failure's code for SaveErrorCode. True when the callback asks to stop.
  bool ReportSaveFailure(std::u16string_view volumePath, int code, std::string_view reason);
  // Tells the caller that a file was written (progress status 3), from which entry (its path on the volume
  // and identity as the enumeration hands it out). True when the callback asks to stop.
  bool ReportFileSaved(std::string_view writtenPath, std::u16string_view volumePath, std::int64_t entryId,
                       std::int64_t entryIdEx, std::int64_t bytes);
  // Ends the save of one file. Only a file that got all its bytes and closed cleanly counts as saved: it
  // gets the entry's times and is reported as saved (status 3). Any other file is removed, or kept as
  // "name.partial" when the save options say so, and reported once: as partial (status 4) when some
  // bytes were written, else as failed (status 2). code and reason say what went wrong when the caller
  // knows (kErrorNone: nothing). kept: bytes left on disk. True when the callback asks to stop.
  bool FinishSavedFile(OutputFile& file, const SaveSource& source, int code, std::string reason, std::int64_t& kept);
  // Tells the caller that a file was written in part (progress status 4) and where what was written is
  // kept (empty: removed); keeps the first failure's code for SaveErrorCode. True when asked to stop.
  bool ReportPartialFile(std::string_view keptPath, const SaveSource& source, std::int64_t written, int code,
                         std::string_view reason);

 public:
  // What the last open met that was damaged, in the order it was met; cleared by every open.
  [[nodiscard]] const std::vector<DamageNote>& DamageNotes() const { return damageNotes_; }
  // The one damage channel: keeps the note for the caller and writes it to the debug log.
  void NoteDamage(const DamageSite& site, std::string what);
  // The same with a free-text place and no structure of its own (kVolume).
  void NoteDamage(std::string where, std::string what);
  // The first sector failed its checks and the boot sector's copy at byte offset of the volume was read
  // instead.
  void NoteBootSectorCopyUsed(std::int64_t offset, std::uint32_t bytesPerSector);

  // The first failure of the last save, 0 when everything was written.
  [[nodiscard]] int SaveErrorCode() const { return saveErrorCode_; }

  // FSE_SAVE_* flags for the saves of this volume.
  void SetSaveOptions(std::uint32_t flags) { saveOptions_ = flags; }
  [[nodiscard]] std::uint32_t SaveOptions() const { return saveOptions_; }

 protected:
  void NoteDamage(DamageNote note);

  int saveErrorCode_ = 0;
  std::uint32_t saveOptions_ = 0;
  std::vector<DamageNote> damageNotes_;

  _EnumResult FStats{};
  PItemData FUnknownFilesAndFolder = nullptr;
  PItemData FRootEntry = nullptr;
  RawVolumeHandle FVolume = 0;
  char16_t FDrive = u'\\';
  bool FExtendedScan = false;
  TOnProgressCallback FOnProgressCallBack = nullptr;
  void* FCallBackUserData = nullptr;
  std::u16string FCurrentData;
  bool FIsRecycling = false;
  std::int64_t FCurrentRecylingRead = 0;
  std::int64_t FTotalRecylingSize = 0;
  bool FDoSlowDown = false;
  std::uint32_t FSlowDownTick = 0;
  bool FUndeleteSupport = false;
  std::u16string FRootString;
  TEnumSubItems_Callback FOnEnumerateCallback = nullptr;
  std::function<void()> processMessages_;
};

}  // namespace fse
