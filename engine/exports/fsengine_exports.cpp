// The nine volume functions of the library. Each looks its volume up by handle, runs the reader's
// operation and turns every failure into an error code: no C++ exception leaves the library.
#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "exports/reader_factory.h"
#include "exports/text_buffer.h"
#include "exports/volume_table.h"
#include "fsengine/fsengine_api.h"
#include "fsengine/name_mask.h"
#include "fsengine/wide_string.h"
#include "platform/debug_log.h"
#include "platform/drive_table.h"

namespace {

using fse::OpenedVolume;
using fse::VolumeTable;

// Opens that leave a usable tree behind: complete, complete with damaged records, or stopped part way.
bool OpenLeftRecords(int code) {
  // After these three codes OpenInto keeps the reader in the table and hands out a handle. Any
  // other code sends the reader's damage notes to FailedOpenNotes instead.
  return code == fse::kErrorNone || code == fse::kErrorSectorCorrupt || code == fse::kErrorCancelled;
}

// The damage notes of the last open that gave no handle: they tell why the volume could not be read,
// and with the reader gone they would be lost. Handle 0 reads them.
class FailedOpenNotes {
 public:
  // There is one process-wide instance, built on first use. Its mutex lets opens on different
  // threads replace the notes while others read them.
  static FailedOpenNotes& Instance() {
    static FailedOpenNotes notes;
    return notes;
  }
  // Replaces the previous notes entirely. An empty vector clears them, as OpenInto does when no
  // reader could be made.
  void Set(std::vector<fse::DamageNote> notes) {
    const std::lock_guard lock(mutex_);
    notes_ = std::move(notes);
  }
  // Returns a copy taken under the lock, so the caller can index it after another open has
  // replaced the notes.
  [[nodiscard]] std::vector<fse::DamageNote> Get() {
    const std::lock_guard lock(mutex_);
    return notes_;
  }

 private:
  std::mutex mutex_;
  std::vector<fse::DamageNote> notes_;
};

// The notes of an open volume, or for handle 0 those of the last failed open.
std::vector<fse::DamageNote> NotesOf(VolumeID volume) {
  // VolumeTable::Add never returns 0, so 0 is free to stand for the last failed open.
  if (volume == 0) return FailedOpenNotes::Instance().Get();
  const auto opened = VolumeTable::Instance().Find(volume);
  // An unknown handle gives no notes rather than an error, so GetDamageNoteCount reports 0 for it.
  return opened == nullptr ? std::vector<fse::DamageNote>{} : opened->reader->DamageNotes();
}

// The boundary's number for a kind of damaged structure.
uint32_t BoundaryStructure(fse::DamagedStructure structure) {
  using fse::DamagedStructure;
  switch (structure) {
    case DamagedStructure::kVolume: return FSE_DAMAGE_VOLUME;
    case DamagedStructure::kBootSector: return FSE_DAMAGE_BOOT_SECTOR;
    case DamagedStructure::kFat: return FSE_DAMAGE_FAT;
    case DamagedStructure::kDirectoryCluster: return FSE_DAMAGE_DIRECTORY_CLUSTER;
    case DamagedStructure::kDirectoryEntry: return FSE_DAMAGE_DIRECTORY_ENTRY;
    case DamagedStructure::kClusterChain: return FSE_DAMAGE_CLUSTER_CHAIN;
    case DamagedStructure::kMft: return FSE_DAMAGE_MFT;
    case DamagedStructure::kMftRecord: return FSE_DAMAGE_MFT_RECORD;
    case DamagedStructure::kAttribute: return FSE_DAMAGE_ATTRIBUTE;
    case DamagedStructure::kRunList: return FSE_DAMAGE_RUN_LIST;
    case DamagedStructure::kIndexEntry: return FSE_DAMAGE_INDEX_ENTRY;
    case DamagedStructure::kBitmap: return FSE_DAMAGE_BITMAP;
    case DamagedStructure::kEntrySet: return FSE_DAMAGE_ENTRY_SET;
  }
  // Reached only for a value outside the enumerators above, which is reported as whole-volume
  // damage.
  return FSE_DAMAGE_VOLUME;
}

// Makes the reader, opens it with the caller's progress callback attached, and copies its
// statistics into result whatever the outcome. It registers the reader only when the open left
// records; otherwise the reader is destroyed on return and only its notes survive.
int OpenInto(_EnumResult& result, char16_t letter, VolumeID& id, bool extendedscan, bool undeletesupport,
             TOnProgressCallback callback, void* userData) {
  int code = fse::kErrorNone;
  auto opened = std::make_unique<OpenedVolume>();
  opened->reader = fse::CreateVolumeReader(letter, code);
  if (opened->reader == nullptr) {
    // No reader means no notes of this open, so notes of an earlier failure are cleared rather
    // than left to be read under handle 0.
    FailedOpenNotes::Instance().Set({});
    return code;
  }
  {
    // The scope ends before Stats is read, so the callbacks are detached as soon as OpenVolume
    // returns.
    const fse::AttachedCallbacks attached(opened->bridge, *opened->reader, callback, nullptr, userData);
    code = opened->reader->OpenVolume(letter, extendedscan, undeletesupport);
  }
  // Stats are copied even for a failed open. The errorcode field is set afterwards by the exported
  // OpenVolume.
  result = opened->reader->Stats();
  if (OpenLeftRecords(code)) {
    // id is written only here; on failure it keeps the 0 that OpenVolume stored.
    id = VolumeTable::Instance().Add(std::move(opened));
  } else {
    FailedOpenNotes::Instance().Set(opened->reader->DamageNotes());
  }
  return code;
}

// Null and empty masks mean no filter and pass; any other mask must compile.
bool ValidMask(const char16* mask) {
  return mask == nullptr || mask[0] == 0 || fse::NameMask::Compile(mask).has_value();
}

// A folder named by its path on the volume ("E:\docs", "E:\docs\", "e:/docs/") narrows the enumeration
// to that folder, whatever identifiers the options carry; the caller's record keeps its own. False when no
// folder of the volume has that path.
bool ResolveParentPath(fse::TCommonVolume& reader, const char16* folderPath, _EnumOptions& options) {
  // Called only with a non-empty path, because Enumerate checks first, so path.back() below always
  // has a character to read.
  std::u16string path(folderPath);
  // With the slash replacement and the added trailing backslash, "e:/docs" becomes "e:\docs\", the
  // single form handed to PathToID.
  std::replace(path.begin(), path.end(), u'/', u'\\');
  if (path.back() != u'\\') path += u'\\';
  // options is written only after PathToID succeeds; these -1 values never reach it on failure.
  std::int64_t id = -1;
  std::int64_t idx = -1;
  if (!reader.PathToID(path, id, idx)) return false;
  options.lParentFolderID = id;
  options.lParentFolderIDEx = idx;
  return true;
}

// Returns the reader's result, or a zeroed result carrying only kErrorParentNotFound when a path
// was given but matches no folder.
_EnumResult Enumerate(OpenedVolume& opened, PEnumOptions options, TEnumSubItems_Callback callback, void* userData) {
  const bool byPath = options->strParentFolderPath != nullptr && options->strParentFolderPath[0] != 0;
  // The copy is always made, but it is passed on only when a path was resolved into it; otherwise
  // the caller's options go to the reader unchanged.
  _EnumOptions resolved = *options;
  if (byPath && !ResolveParentPath(*opened.reader, options->strParentFolderPath, resolved)) {
    _EnumResult result{};
    result.errorcode = fse::kErrorParentNotFound;
    return result;
  }
  // Attached after path resolution, so PathToID runs without the caller's callbacks. The progress
  // slot gets the forwarder with no caller function behind it.
  const fse::AttachedCallbacks attached(opened.bridge, *opened.reader, nullptr, callback, userData);
  return opened.reader->StartEnumeration(byPath ? &resolved : options);
}

// Tells the caller about a save that went wrong outside the reader's own reporting.
void ReportSaveFailure(const fse::CallbackBridge& bridge, PItemData entry, const std::string& reason) {
  // The reason is logged whether or not anyone listens.
  fse::DebugLog("SaveEntry: " + reason);
  if (bridge.progress == nullptr) return;
  // A missing entry or path is sent as an empty path, so the text is a tab followed by the reason.
  const char16* path = entry != nullptr && entry->strFullPath != nullptr ? entry->strFullPath : u"";
  const std::u16string text = std::u16string(path) + u"\t" + fse::ToUtf16(reason);
  // Called directly rather than through the forwarder, so this report is not counted in
  // failuresReported, and the callback's return value is ignored.
  bridge.progress(FSE_PROGRESS_SAVE_FAILED, text.c_str(), 0, 0, bridge.userData);
}

// Attaches the callbacks before any check, so even argument failures reach the caller's progress
// callback. The reader's outcome is then judged in order: its own error code, a stop request, and
// last a file that produced no saved or failed report.
int SaveWith(OpenedVolume& opened, PItemData entry, const char16* destinationFolder, bool deletedOnly,
             TOnProgressCallback callback, void* userData) {
  const fse::AttachedCallbacks attached(opened.bridge, *opened.reader, callback, nullptr, userData);
  if (entry == nullptr) {
    ReportSaveFailure(opened.bridge, entry, "no entry was given");
    return fse::kErrorEntryNotFound;
  }
  if (destinationFolder == nullptr || destinationFolder[0] == 0) {
    ReportSaveFailure(opened.bridge, entry, "no destination folder was given");
    return fse::kErrorCreateFile;
  }
  // Standard exceptions from the reader become kErrorInternal with the reason passed to the
  // caller. Other exception types go up to SaveEntry, which also returns kErrorInternal but
  // without a report.
  try {
    opened.reader->RecycleEntry(entry, destinationFolder, !deletedOnly);
  } catch (const std::bad_alloc&) {
    ReportSaveFailure(opened.bridge, entry, "out of memory");
    return fse::kErrorInternal;
  } catch (const std::exception& e) {
    ReportSaveFailure(opened.bridge, entry, e.what());
    return fse::kErrorInternal;
  }
  // The reader's own code wins over a stop request: a save that both failed and was stopped
  // returns the failure.
  const int code = opened.reader->SaveErrorCode();
  if (code != fse::kErrorNone) return code;
  // Attach cleared this flag, so it is true only if a caller callback returned nonzero during this
  // save.
  if (opened.bridge.stopRequested) return fse::kErrorCancelled;
  // A file that was neither written nor reported as failed was not found: the readers save nothing then.
  if (entry->bisDirectory == 0 && opened.bridge.filesSaved == 0 && opened.bridge.failuresReported == 0) {
    ReportSaveFailure(opened.bridge, entry, "the entry is not on this volume");
    return fse::kErrorEntryNotFound;
  }
  return fse::kErrorNone;
}

}  // namespace

FSE_EXPORT void FSE_CALL OpenVolume(_EnumResult* result, uint32_t drive, VolumeID* volume, FseBool extendedscan,
                                    FseBool undeletesupport, int32_t /*reserved*/, TOnProgressCallback callback,
                                    void* userData) {
  // A null result leaves nowhere to report, so the call just returns. Otherwise result and volume
  // are cleared first, so every later return leaves defined output.
  if (result == nullptr) return;
  *result = {};
  if (volume == nullptr) {
    result->errorcode = fse::kErrorInvalidHandle;
    return;
  }
  *volume = 0;
  try {
    // Only the low 16 bits of drive are taken as the letter. A normalized letter of 0 gives
    // kErrorOpenVolume without trying the drive.
    const char16_t letter = fse::NormalizeDriveLetter(static_cast<char16_t>(drive & 0xFFFF));
    const int code =
        letter == 0 ? fse::kErrorOpenVolume
                    : OpenInto(*result, letter, *volume, extendedscan != 0, undeletesupport != 0, callback, userData);
    result->errorcode = code;
  } catch (...) {
    *result = {};
    result->errorcode = fse::kErrorInternal;
    // If the exception came after Add, the handle already issued is taken back out of the table.
    // With *volume still 0, Remove finds nothing.
    VolumeTable::Instance().Remove(*volume);
    *volume = 0;
  }
}

FSE_EXPORT int32_t FSE_CALL CloseVolume(VolumeID volume) {
  try {
    // The reader may outlive this call: a call on another thread that already holds the shared
    // pointer from Find keeps it alive until that call returns.
    return VolumeTable::Instance().Remove(volume) ? fse::kErrorNone : fse::kErrorInvalidHandle;
  } catch (...) {
    return fse::kErrorInternal;
  }
}

FSE_EXPORT void FSE_CALL EnumSubItems(_EnumResult* result, VolumeID volume, PEnumOptions options,
                                      TEnumSubItems_Callback callback, void* userData) {
  if (result == nullptr) return;
  *result = {};
  try {
    // The shared pointer keeps the volume alive for the whole enumeration, even if CloseVolume
    // runs meanwhile.
    const auto opened = VolumeTable::Instance().Find(volume);
    if (opened == nullptr) {
      result->errorcode = fse::kErrorInvalidHandle;
    } else if (options == nullptr) {
      result->errorcode = fse::kErrorEntryNotFound;
    } else if (!ValidMask(options->strWildMask)) {
      result->errorcode = fse::kErrorInvalidMask;
    } else {
      *result = Enumerate(*opened, options, callback, userData);
    }
  } catch (const fse::EInvalidMask&) {
    *result = {};
    // An EInvalidMask thrown during enumeration gets the same code as a mask rejected up front.
    // Any partial result is dropped.
    result->errorcode = fse::kErrorInvalidMask;
  } catch (...) {
    *result = {};
    result->errorcode = fse::kErrorInternal;
  }
}

FSE_EXPORT FseBool FSE_CALL IsFolderEmpty(VolumeID volume, PItemData entry) {
  try {
    const auto opened = VolumeTable::Instance().Find(volume);
    // This query errs toward empty: an unknown handle, a null entry or any exception returns 1,
    // where the other queries return 0 on the same failures.
    return opened == nullptr || entry == nullptr || opened->reader->isFolderEmpty(entry);
  } catch (...) {
    return 1;
  }
}

FSE_EXPORT FseBool FSE_CALL HasDeletedChilds(VolumeID volume, PItemData entry) {
  try {
    const auto opened = VolumeTable::Instance().Find(volume);
    return opened != nullptr && entry != nullptr && opened->reader->HasDeletedChilds(entry);
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT int32_t FSE_CALL GetSubFolderCount(VolumeID volume, PItemData entry) {
  try {
    const auto opened = VolumeTable::Instance().Find(volume);
    // 0 also answers unknown handles, null entries and exceptions, so callers cannot tell these
    // from a folder with no subfolders.
    return opened == nullptr || entry == nullptr ? 0 : opened->reader->SubFolderCount(entry);
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT void FSE_CALL GetBaseEntries(VolumeID volume, PItemData* root, PItemData* unknownFilesAndFolders) {
  // Both outputs are nulled before the lookup, so an unknown handle or an exception leaves nullptr
  // in each pointer given. Either pointer may be null to skip it.
  if (root != nullptr) *root = nullptr;
  if (unknownFilesAndFolders != nullptr) *unknownFilesAndFolders = nullptr;
  try {
    const auto opened = VolumeTable::Instance().Find(volume);
    if (opened == nullptr) return;
    if (root != nullptr) *root = opened->reader->RootEntry();
    if (unknownFilesAndFolders != nullptr) *unknownFilesAndFolders = opened->reader->UnknownFilesAndFolders();
  } catch (...) {
    fse::DebugLog("GetBaseEntries failed");
  }
}

FSE_EXPORT int32_t FSE_CALL SaveEntry(VolumeID volume, PItemData entry, const char16* destinationFolder,
                                      FseBool deletedOnly, TOnProgressCallback callback, void* userData) {
  try {
    const auto opened = VolumeTable::Instance().Find(volume);
    if (opened == nullptr) return fse::kErrorInvalidHandle;
    return SaveWith(*opened, entry, destinationFolder, deletedOnly != 0, callback, userData);
  } catch (...) {
    return fse::kErrorInternal;
  }
}

FSE_EXPORT FseBool FSE_CALL EntryIsIndirectChildOf(VolumeID volume, PItemData entry, int64_t parentId,
                                                   int64_t parentIdEx) {
  try {
    const auto opened = VolumeTable::Instance().Find(volume);
    return opened != nullptr && entry != nullptr && opened->reader->EntryIsIndirectChildOf(entry, parentId, parentIdEx);
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT FseBool FSE_CALL GetEntryDetails(VolumeID volume, PItemData entry, _EntryDetails* details) {
  // cbSize must equal this build's size of _EntryDetails; otherwise the call returns 0 with the
  // record untouched. Past the check, every failure returns a zeroed record that still carries its
  // size.
  if (details == nullptr || details->cbSize != sizeof(_EntryDetails)) return 0;
  *details = {};
  details->cbSize = sizeof(_EntryDetails);
  try {
    const auto opened = VolumeTable::Instance().Find(volume);
    return opened != nullptr && entry != nullptr && opened->reader->DescribeEntry(entry, *details);
  } catch (...) {
    *details = {};
    details->cbSize = sizeof(_EntryDetails);
    return 0;
  }
}

FSE_EXPORT void FSE_CALL SetSaveOptions(VolumeID volume, uint32_t flags) {
  try {
    if (const auto opened = VolumeTable::Instance().Find(volume)) opened->reader->SetSaveOptions(flags);
  } catch (...) {
    fse::DebugLog("SetSaveOptions failed");
  }
}

FSE_EXPORT int32_t FSE_CALL GetDamageNoteCount(VolumeID volume) {
  try {
    // For handle 0 this counts the notes of the last failed open.
    return static_cast<int32_t>(NotesOf(volume).size());
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT FseBool FSE_CALL GetDamageNote(VolumeID volume, int32_t index, char16* where, char16* what,
                                          uint32_t capacity) {
  // Both buffers are emptied first, so every false return leaves empty text. Both use the same
  // capacity.
  fse::CopyText(u"", where, capacity);
  fse::CopyText(u"", what, capacity);
  try {
    if (index < 0) return 0;
    // NotesOf returns a copy, so a failed open on another thread cannot change the list between
    // the size check and the reads.
    const auto notes = NotesOf(volume);
    if (static_cast<std::size_t>(index) >= notes.size()) return 0;
    fse::CopyText(fse::ToUtf16(notes[static_cast<std::size_t>(index)].where), where, capacity);
    fse::CopyText(fse::ToUtf16(notes[static_cast<std::size_t>(index)].what), what, capacity);
    return 1;
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT FseBool FSE_CALL GetDamageNoteSite(VolumeID volume, int32_t index, _DamageSite* site) {
  // Same size handshake as GetEntryDetails: a mismatched cbSize means nothing is written.
  if (site == nullptr || site->cbSize != sizeof(_DamageSite)) return 0;
  *site = {};
  site->cbSize = sizeof(_DamageSite);
  try {
    if (index < 0) return 0;
    const auto notes = NotesOf(volume);
    if (static_cast<std::size_t>(index) >= notes.size()) return 0;
    const fse::DamageSite& found = notes[static_cast<std::size_t>(index)].site;
    // The reader's enum is translated to the boundary's numbers, not passed through.
    site->structure = BoundaryStructure(found.structure);
    site->index = found.index;
    site->offset = found.offset;
    return 1;
  } catch (...) {
    return 0;
  }
}
