// Saving entries into a destination folder: a dry run sizes the save, then the real run writes it.
#include <algorithm>
#include <string>
#include <vector>

#include "fsengine/wide_string.h"
#include "ntfs/nonresident_attribute.h"
#include "ntfs/ntfs_volume.h"

namespace fse {
namespace {

// The largest read WriteStream asks for in one step, and the cap on its buffer's size.
constexpr std::int64_t kCopyPiece = 0xF000;

// Joins with exactly one backslash between folder and name, e.g. "C:\x" and "a" give "C:\x\a",
// while "C:\" and "a" give "C:\a"; an empty folder gives the name alone.
std::u16string JoinVolumePath(const std::u16string& folder, std::u16string_view name) {
  if (folder.empty()) return std::u16string(name);
  return folder + (folder.back() == u'\\' ? u"" : u"\\") + std::u16string(name);
}

// The name a child is saved under: a folder's first name; for a file the name it has in this folder
// (the last of its names when none is).
TNTFS_FILENAME_ATTRIBUTE* NameInFolder(const TNTFS_MFT_Record* child, const TNTFS_MFT_Record* folder) {
  TNTFS_FILENAME_ATTRIBUTE* last = nullptr;
  for (TNTFS_ATTRIBUTE* a = child->FirstAttribute(); a != nullptr; a = a->Next()) {
    if (a->AttributeType() != kAttrFileName) continue;
    auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
    // A folder has one place in the tree, so its first file name is taken whichever folder is
    // asked about.
    if (child->isDirectory()) return name;
    // A file with names in several folders is saved under the name whose parent reference and
    // sequence number match this folder.
    if (name->ParentRefNr() == folder->refnr() && name->ParentSeqNr() == folder->SeqNr()) return name;
    last = name;
  }
  // Null only when the record has no file-name attribute; SaveRecord then saves the child under an
  // empty name.
  return last;
}

}  // namespace

// Saves one listed entry twice over the same routine: a dry run sums the bytes so that
// BeginRecycling knows the total, then a real run writes into the opened destination. Returns the
// bytes written, which is 0 when the entry cannot be resolved or the destination cannot be opened.
std::int64_t TNTFSVolume::RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                                       bool RestoreExistingFiles) {
  TNTFS_MFT_Record* record = Resolve(entry);
  if (record == nullptr) return 0;
  FCurrentData = entry->strFullPath != nullptr ? std::u16string(entry->strFullPath) : std::u16string();
  const std::u16string name = entry->strFileName != nullptr ? std::u16string(entry->strFileName) : std::u16string();
  // Cleared here so that a save stopped earlier does not stop this one.
  saveCancelled_ = false;
  // A folder's named stream listed as an entry of its own is saved alone, as "folder:stream".
  auto* folderStream = record->isDirectory() ? static_cast<TNTFS_ATTRIBUTE*>(entry->Reserverd2) : nullptr;
  // Both runs go through the same call, so the dry run's total covers the same streams that the
  // real run writes.
  const auto save = [&](SaveFolder* target, bool dryRun) {
    return folderStream != nullptr ? SaveStreams(record, target, name, folderStream, dryRun, FCurrentData)
                                   : SaveRecord(record, target, name, RestoreExistingFiles, dryRun, FCurrentData);
  };
  // The dry run gets a null folder: SaveRecord and SaveStreams then only add up DataLen and never
  // touch the folder.
  const std::int64_t total = save(nullptr, true);
  BeginRecycling(total);
  std::u16string destination = DestinationFolder;
  // A trailing backslash is dropped from anything longer than one character, e.g. "D:\out\"
  // becomes "D:\out".
  if (destination.size() > 1 && destination.back() == u'\\') destination.pop_back();
  int code = kErrorNone;
  std::string reason;
  const auto folder = SaveFolder::Open(ToUtf8(destination), code, reason);
  std::int64_t written = 0;
  if (folder) {
    written = save(folder.get(), false);
  } else {
    // A destination that cannot be opened is reported under the entry's own path, and nothing is
    // written.
    ReportSaveFailure(FCurrentData, code, reason);
  }
  // Runs whether or not the folder opened, so every BeginRecycling is matched.
  EndRecycling();
  return written;
}

// Saves a record and, for a folder, the subtree below it, depth first. Without all, it takes only
// deleted entries and folders that hold deleted ones. It stops as soon as saveCancelled_ is set.
std::int64_t TNTFSVolume::SaveRecord(TNTFS_MFT_Record* record, SaveFolder* folder, std::u16string_view name, bool all,
                                     bool dryRun, const std::u16string& volumePath) {
  // Visiting is set while a folder's children are being saved, so a folder reached again through a
  // loop of child links adds 0 instead of recursing for ever.
  if (record->Visiting() || saveCancelled_) return 0;
  if (!record->isDirectory()) {
    // The sum covers every data attribute, named and unnamed alike, as SaveFile writes them all.
    if (dryRun) {
      std::int64_t bytes = 0;
      for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (a->AttributeType() == kAttrData) bytes += a->DataLen();
      }
      return bytes;
    }
    // The real run always has a folder here: RecycleEntry passes the opened destination, and a
    // parent folder passes its subfolder only after creating it succeeded.
    return SaveFile(record, *folder, name, volumePath);
  }
  std::unique_ptr<SaveFolder> target;
  // Only the real run creates the subfolder; the dry run hands a null target down to children,
  // which only sum sizes.
  if (!dryRun) {
    int code = kErrorNone;
    std::string reason;
    target = folder->Subfolder(name, code, reason);
    if (!target) {
      // The subfolder's contents are skipped either way; ReportSaveFailure's answer decides
      // whether the whole save stops.
      saveCancelled_ = ReportSaveFailure(volumePath, code, reason);
      return 0;
    }
  }
  // A folder's own named streams go into the parent folder (folder, not target), beside the
  // subfolder, and only when all is set or the folder is deleted.
  std::int64_t bytes = all || record->Deleted() ? SaveStreams(record, folder, name, nullptr, dryRun, volumePath) : 0;
  record->SetVisiting(true);
  for (int i = 0; i < record->ChildCount() && !saveCancelled_; ++i) {
    TNTFS_MFT_Record* child = record->GetChild(i);
    // Under the same filter as the top call: a live file under a live folder is skipped unless all
    // is set.
    if (!(all || child->Deleted() || child->HasDeletedChilds())) continue;
    TNTFS_FILENAME_ATTRIBUTE* childName = NameInFolder(child, record);
    const std::u16string shown = childName != nullptr ? childName->Filename() : std::u16string();
    // The volume path grows by one level per call, so that reports name each child's place on the
    // volume.
    bytes += SaveRecord(child, target.get(), shown, all, dryRun, JoinVolumePath(volumePath, shown));
  }
  record->SetVisiting(false);
  return bytes;
}

// A folder's named streams (all, or only the one given) as sibling files "folder:stream" beside it.
std::int64_t TNTFSVolume::SaveStreams(TNTFS_MFT_Record* record, SaveFolder* folder, std::u16string_view name,
                                      TNTFS_ATTRIBUTE* only, bool dryRun, const std::u16string& volumePath) {
  std::int64_t bytes = 0;
  for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr && !saveCancelled_; a = a->Next()) {
    // Skips the unnamed stream and any other attribute type; with only given, everything but that
    // one attribute is skipped.
    if (a->AttributeType() != kAttrData || a->AttributeName().empty() || (only != nullptr && a != only)) continue;
    if (dryRun) {
      bytes += a->DataLen();
      continue;
    }
    SaveProblem opening;
    auto file = folder->CreateFileNamed(SafeFileName(name) + ":" + SafeFileName(a->AttributeName()), opening.code,
                                        opening.reason);
    // A file that could not be created is reported in SaveStream through opening's code and
    // reason; the shown path gets ":stream", e.g. "C:\dir" and "s" give "C:\dir:s".
    bytes += SaveStream(record, a, std::move(file), opening, volumePath + u":" + std::u16string(a->AttributeName()));
  }
  return bytes;
}

// Writes one stream (none: an empty file) into a file just created, and reports how that went.
std::int64_t TNTFSVolume::SaveStream(TNTFS_MFT_Record* record, TNTFS_ATTRIBUTE* stream,
                                     std::unique_ptr<OutputFile> file, const SaveProblem& opening,
                                     const std::u16string& shownPath) {
  // Creating the file failed: the failure is reported, and the report's answer may stop the whole
  // save.
  if (!file) {
    saveCancelled_ = ReportSaveFailure(shownPath, opening.code, opening.reason);
    return 0;
  }
  SaveProblem problem;
  // With no stream the file stays empty, which is how a record without data is saved.
  if (stream != nullptr) WriteStream(stream, *file, problem);
  const TNTFS_Information_Attribute* times = record->InformationAttribute();
  // The times are 0 when the record has no information attribute.
  const SaveSource source{shownPath,
                          record->refnr(),
                          record->SeqNr(),
                          stream == nullptr ? 0 : stream->DataLen(),
                          times != nullptr ? times->AlteredTimeUtc() : 0,
                          times != nullptr ? times->ReadTimeUtc() : 0};
  std::int64_t kept = 0;
  // ORed with the earlier flag so that a cancel set inside WriteStream is not cleared by
  // FinishSavedFile.
  saveCancelled_ = FinishSavedFile(*file, source, problem.code, problem.reason, kept) || saveCancelled_;
  return kept;
}

// Writes the unnamed stream as the file and each named stream as a sibling "file:stream", named after
// the file as it was really written (so that name(1).txt gets name(1).txt:stream).
std::int64_t TNTFSVolume::SaveFile(TNTFS_MFT_Record* record, SaveFolder& folder, std::u16string_view name,
                                   const std::u16string& volumePath) {
  SaveProblem opening;
  // Used as the base of the stream files' names when no main file is created for the unnamed
  // stream.
  std::string writtenName = SafeFileName(name);
  std::int64_t bytes = 0;
  TNTFS_ATTRIBUTE* unnamed = record->FindAttribute(kAttrData, u"");
  // A record with no data attribute still gets an empty file; a record with only named streams
  // gets only the "file:stream" siblings.
  if (unnamed != nullptr || record->CountAttributes(kAttrData) == 0) {
    auto file = folder.CreateFile(name, opening.code, opening.reason);
    // Keeps what follows the last '/' of the path really created; with no '/' at all, npos + 1
    // wraps to 0 and the whole path is kept.
    if (file) writtenName = file->Path().substr(file->Path().find_last_of('/') + 1);
    bytes += SaveStream(record, unnamed, std::move(file), opening, volumePath);
  }
  for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr && !saveCancelled_; a = a->Next()) {
    if (a->AttributeType() != kAttrData || a->AttributeName().empty()) continue;
    const std::string streamName = writtenName + ":" + SafeFileName(a->AttributeName());
    auto file = folder.CreateFileNamed(streamName, opening.code, opening.reason);
    bytes += SaveStream(record, a, std::move(file), opening, volumePath + u":" + std::u16string(a->AttributeName()));
  }
  return bytes;
}

void TNTFSVolume::WriteStream(TNTFS_ATTRIBUTE* stream, OutputFile& file, SaveProblem& problem) {
  // Only data attributes get a reader; any other type is reported as unreadable and nothing is
  // written.
  ReadStream* reader = stream->AttributeType() == kAttrData ? &StreamOf(stream) : nullptr;
  if (reader == nullptr) {
    problem = {kErrorReadData, "the stream cannot be read"};
    return;
  }
  // StreamOf hands back a reader by reference, so the copy starts from an explicit seek to byte 0.
  reader->Seek(0, SeekOrigin::Begin);
  // No larger than the stream: zeroing a whole piece for each small file cost more than copying it.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::clamp<std::int64_t>(reader->Size(), 0, kCopyPiece)));
  std::int64_t written = 0;
  // Runs to the reader's size, which can fall short of DataLen; that gap is reported after the
  // loop.
  while (written < reader->Size()) {
    // For a 100000-byte stream, the steps ask for 61440 bytes and then 38560.
    const std::int64_t want = std::min(kCopyPiece, reader->Size() - written);
    const std::int64_t got = reader->Read(buffer.data(), want);
    // A failed write ends the copy at once.
    if (got > 0 && !file.Write(std::span(buffer).first(static_cast<std::size_t>(got)))) return;
    // A negative read counts as 0 bytes, both here and in the progress report.
    written += std::max<std::int64_t>(got, 0);
    // DoProgress returning true stops the save; a problem is recorded only if the stream was not
    // yet complete.
    if (DoProgress(0, std::max<std::int64_t>(got, 0), 0)) {
      saveCancelled_ = true;
      if (written < stream->DataLen()) {
        problem = {kErrorCancelled, "the save was stopped after " + std::to_string(written) + " of " +
                                        std::to_string(stream->DataLen()) + " bytes"};
      }
      return;
    }
    // A short read ends the copy: a nonresident attribute marked damaged is reported as damaged
    // compressed data, and anything else as a read error.
    if (got < want) {
      const auto* data = dynamic_cast<const TNTFS_NONRESIDENT_ATTRIBUTE*>(stream);
      const std::string what = data != nullptr && data->Damaged() ? "damaged compressed data" : "read error";
      problem = {kErrorReadData, what + " at byte " + std::to_string(written) + " of " +
                                     std::to_string(stream->DataLen()) + "; the rest is missing"};
      return;
    }
  }
  // The reader ran to its end but still held fewer bytes than the stream's recorded length.
  if (written < stream->DataLen()) {
    problem = {kErrorReadData, "the stream's data runs hold only " + std::to_string(written) + " of " +
                                   std::to_string(stream->DataLen()) + " bytes"};
  }
}

}  // namespace fse
