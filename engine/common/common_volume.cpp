/*
 * Implements the shared base-volume services. It builds and frees the two base entries, and it
 * opens and closes the raw handle, resetting the damage notes on each open. It turns damage sites
 * into text and keeps a capped list of notes, throttles long work, and passes progress,
 * enumeration and save outcomes to the caller's callbacks. The save-reporting methods share
 * saveErrorCode_: BeginRecycling clears it and the first failure sets it. FinishSavedFile decides
 * which of ReportFileSaved, ReportSaveFailure or ReportPartialFile ends each file.
 */
#include "common/common_volume.h"

#include <chrono>
#include <thread>

#include "common/save_target.h"
#include "fsengine/wide_string.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

// Milliseconds of the steady clock cut to 32 bits, so the value wraps; DoSlowDown compares
// differences as signed numbers for that reason.
std::uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

TCommonVolume::TCommonVolume() {
  FUnknownFilesAndFolder = NewItemData();
  FRootEntry = NewItemData();
  // Both names are duplicated here and freed in the destructor; the identity (-1, 0) is the one
  // the unknown-files listing uses.
  FUnknownFilesAndFolder->strFileName = DuplicateWideString(kUnknownFilesAndFolders);
  FUnknownFilesAndFolder->strFullPath = DuplicateWideString(kUnknownFilesAndFolders);
  FUnknownFilesAndFolder->lEntryID = -1;
  FUnknownFilesAndFolder->lEntryIDEx = 0;
}

TCommonVolume::~TCommonVolume() {
  FreeWideString(FUnknownFilesAndFolder->strFileName);
  FreeWideString(FUnknownFilesAndFolder->strFullPath);
  FreeItemData(FUnknownFilesAndFolder);
  FreeItemData(FRootEntry);
  CloseVolume();
}

// The flags are stored before CloseVolume, which leaves them alone. Notes are cleared before the
// new handle opens, so DamageNotes holds only what this open meets.
int TCommonVolume::OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) {
  FExtendedScan = extendedscan;
  FUndeleteSupport = undeletesupport;
  CloseVolume();
  damageNotes_.clear();
  OpenVolumeHandle(FVolume, drive);
  // The handle's reports arrive as free text and are kept with a kVolume site.
  SetDamageSink(FVolume,
                [this](std::string where, std::string what) { NoteDamage(std::move(where), std::move(what)); });
  return FVolume == kInvalidVolumeHandle ? kErrorOpenVolume : kErrorNone;
}

// A label replaces kind and number, and index -1 drops the number: kMftRecord with index 42 gives
// "MFT record 42", kBitmap with index -1 gives "volume bitmap".
std::string DescribeDamageSite(const DamageSite& site) {
  if (site.label != nullptr) return site.label;
  const char* name = "volume";
  switch (site.structure) {
    case DamagedStructure::kVolume: name = "volume"; break;
    case DamagedStructure::kBootSector: name = "boot sector"; break;
    case DamagedStructure::kFat: name = "FAT"; break;
    case DamagedStructure::kDirectoryCluster: name = "FAT directory cluster"; break;
    case DamagedStructure::kDirectoryEntry: name = "FAT directory entry in cluster"; break;
    case DamagedStructure::kClusterChain: name = "FAT cluster chain from cluster"; break;
    case DamagedStructure::kMft: name = "MFT"; break;
    case DamagedStructure::kMftRecord: name = "MFT record"; break;
    case DamagedStructure::kAttribute: name = "attribute of MFT record"; break;
    case DamagedStructure::kRunList: name = "data runs of MFT record"; break;
    case DamagedStructure::kIndexEntry: name = "index entry of MFT record"; break;
    case DamagedStructure::kBitmap: name = "volume bitmap"; break;
    case DamagedStructure::kEntrySet: name = "directory entry set in cluster"; break;
  }
  return site.index < 0 ? std::string(name) : std::string(name) + " " + std::to_string(site.index);
}

void TCommonVolume::NoteDamage(const DamageSite& site, std::string what) {
  NoteDamage(DamageNote{DescribeDamageSite(site), std::move(what), site});
}

void TCommonVolume::NoteDamage(std::string where, std::string what) {
  NoteDamage(DamageNote{std::move(where), std::move(what), DamageSite{}});
}

void TCommonVolume::NoteBootSectorCopyUsed(std::int64_t offset, std::uint32_t bytesPerSector) {
  // A zero sector size would divide by zero, so the byte offset is reported unchanged; otherwise
  // offset 3072 with 512-byte sectors reports sector 6.
  const std::int64_t sector = bytesPerSector == 0 ? offset : offset / bytesPerSector;
  NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0},
             "boot sector damaged, its backup at sector " + std::to_string(sector) + " was used");
}

void TCommonVolume::NoteDamage(DamageNote note) {
  // A site offset of -1 adds nothing to the log line; any other value adds " (byte N)".
  const std::string at = note.site.offset < 0 ? std::string() : " (byte " + std::to_string(note.site.offset) + ")";
  DebugLog("damage: " + note.where + at + ": " + note.what);
  // A volume damaged throughout would otherwise fill memory with notes: the first ones tell the story.
  if (damageNotes_.size() < kMaxDamageNotes) {
    damageNotes_.push_back(std::move(note));
  } else if (damageNotes_.size() == kMaxDamageNotes) {
    damageNotes_.push_back({"volume", "more damage was met; only the first notes are kept", DamageSite{}});
  }
}

int TCommonVolume::CloseVolume() {
  const int result = CloseVolumeHandle(FVolume);
  // The drive is reset whatever CloseVolumeHandle returned.
  FDrive = u'\\';
  return result;
}

std::u16string TCommonVolume::ErrorToString(int id) {
  return std::u16string(ErrorCodeText(id));
}

void TCommonVolume::DoSlowDown() {
  if (!FDoSlowDown) return;
  // The hook runs only on calls whose millisecond count is a multiple of 10.
  if (TickCount() % 10 == 0 && processMessages_) processMessages_();
  const std::uint32_t now = TickCount();
  // A signed difference of the wrapping counters stays small across a wrap. Once more than 200 ms
  // have passed either way, the method sleeps 200 ms and restarts the measure.
  const auto elapsed = static_cast<std::int32_t>(now - FSlowDownTick);
  if (elapsed > 200 || elapsed < -200) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    FSlowDownTick = TickCount();
  }
}

bool TCommonVolume::DoProgress(int status, std::int64_t current, std::int64_t total) {
  if (FIsRecycling) {
    // During a save, current is an increment added to a running total: two calls of 4096 bytes
    // report 4096, then 8192, against the size from BeginRecycling.
    FCurrentRecylingRead += current;
    current = FCurrentRecylingRead;
    total = FTotalRecylingSize;
  }
  // With no callback nothing is reported and false means "go on".
  if (FOnProgressCallBack == nullptr) return false;
  return FOnProgressCallBack(status, FCurrentData.c_str(), current, total, FCallBackUserData) != 0;
}

bool TCommonVolume::DoEnumerate(PItemData item, std::int64_t current, std::int64_t total) {
  if (FOnEnumerateCallback == nullptr) return false;
  return FOnEnumerateCallback(item, current, total, FCallBackUserData) != 0;
}

void TCommonVolume::BeginRecycling(std::int64_t totalBytes) {
  FIsRecycling = true;
  FCurrentRecylingRead = 0;
  FTotalRecylingSize = totalBytes;
  // Clears the first-failure code so that SaveErrorCode describes only this save.
  saveErrorCode_ = kErrorNone;
}

bool TCommonVolume::ReportSaveFailure(std::u16string_view volumePath, int code, std::string_view reason) {
  // Only the first failure's code is kept; the callback gets the volume path, a tab and the
  // reason.
  if (saveErrorCode_ == kErrorNone) saveErrorCode_ = code;
  DebugLog("save failed: " + ToUtf8(volumePath) + ": " + std::string(reason));
  if (FOnProgressCallBack == nullptr) return false;
  const std::u16string text = std::u16string(volumePath) + u"\t" + ToUtf16(reason);
  return FOnProgressCallBack(kProgressSaveFailed, text.c_str(), 0, 0, FCallBackUserData) != 0;
}

bool TCommonVolume::ReportFileSaved(std::string_view writtenPath, std::u16string_view volumePath, std::int64_t entryId,
                                    std::int64_t entryIdEx, std::int64_t bytes) {
  if (FOnProgressCallBack == nullptr) return false;
  // A list of zero-terminated strings: callers that read data as one string see the path written.
  std::u16string text = ToUtf16(writtenPath);
  for (const std::u16string& part :
       {std::u16string(volumePath), ToUtf16(std::to_string(entryId)), ToUtf16(std::to_string(entryIdEx))}) {
    text += u'\0';
    text += part;
  }
  return FOnProgressCallBack(kProgressFileSaved, text.c_str(), bytes, bytes, FCallBackUserData) != 0;
}

bool TCommonVolume::FinishSavedFile(OutputFile& file, const SaveSource& source, int code, std::string reason,
                                    std::int64_t& kept) {
  // Only a file with no reported error and exactly the expected byte count gets its times and
  // counts as saved.
  if (code == kErrorNone && file.Written() == source.expectedBytes) {
    file.SetTimes(source.modifiedUtc, source.accessedUtc);
    if (file.Close()) {
      kept = file.Written();
      return ReportFileSaved(file.Path(), source.volumePath, source.entryId, source.entryIdEx, file.Written());
    }
  }
  file.Close();
  // The file's own error wins over the caller's code; with neither present, the shortfall itself
  // becomes the error.
  if (file.ErrorCode() != kErrorNone) {
    code = file.ErrorCode();
    reason = file.ErrorText();
  } else if (code == kErrorNone) {
    code = kErrorReadData;
    reason = "only " + std::to_string(file.Written()) + " of " + std::to_string(source.expectedBytes) +
             " bytes could be read from the volume";
  }
  kept = 0;
  // A file with no bytes is reported as failed rather than partial, and kept stays 0.
  if (file.Written() == 0) {
    if (!file.Discard()) reason += " (the empty file " + file.Path() + " could not be removed)";
    return ReportSaveFailure(source.volumePath, code, reason);
  }
  std::string keptPath;
  // The partial copy is kept only when the option is set and KeepAsPartial succeeds; otherwise an
  // empty keptPath tells the caller the file was removed.
  if ((saveOptions_ & FSE_SAVE_KEEP_PARTIAL) != 0 && file.KeepAsPartial()) {
    keptPath = file.Path();
    kept = file.Written();
  } else if (!file.Discard()) {
    // Better named in the report than left unnamed: an incomplete file under the entry's own name.
    keptPath = file.Path();
    kept = file.Written();
    reason += " (the incomplete file could not be removed)";
  }
  return ReportPartialFile(keptPath, source, file.Written(), code, reason);
}

bool TCommonVolume::ReportPartialFile(std::string_view keptPath, const SaveSource& source, std::int64_t written,
                                      int code, std::string_view reason) {
  if (saveErrorCode_ == kErrorNone) saveErrorCode_ = code;
  DebugLog("saved in part: " + ToUtf8(source.volumePath) + ": " + std::string(reason));
  if (FOnProgressCallBack == nullptr) return false;
  std::u16string text = ToUtf16(keptPath);
  // After the kept path come seven fields: volume path, both identities, bytes written, bytes
  // expected, reason and error code.
  for (const std::u16string& part :
       {std::u16string(source.volumePath), ToUtf16(std::to_string(source.entryId)),
        ToUtf16(std::to_string(source.entryIdEx)), ToUtf16(std::to_string(written)),
        ToUtf16(std::to_string(source.expectedBytes)), ToUtf16(reason), ToUtf16(std::to_string(code))}) {
    text += u'\0';
    text += part;
  }
  return FOnProgressCallBack(kProgressFilePartial, text.c_str(), written, source.expectedBytes, FCallBackUserData) != 0;
}

}  // namespace fse
