/*
 * Copies entries of a scanned or carved volume into a destination folder. The recover command and
 * carving both go through RunSave. RunSave checks the arguments and refuses a destination or
 * report on the scanned volume. It creates the destination and can hash the source before and
 * after the work. OpenAndSave opens the volume and picks the SaveItems: carved type folders, every
 * deleted branch, or the entries at the PATHs. SaveAll saves them in turn. The library reports
 * back through OnSaveProgress, which sends each event to a handler. The handlers fill the shared
 * SaveProgress with counts, partial files, failures and report rows, and drive the progress bar.
 * The summary, the report and the exit code come from that state.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "entries.h"
#include "exit_codes.h"
#include "fsengine/error_codes.h"
#include "library.h"
#include "progress.h"
#include "report.h"
#include "text.h"
#include "volume.h"

namespace cli {
namespace {

// One entry that could not be recovered: its path on the volume and the reason given for it.
struct Failure {
  std::string path;
  std::string reason;
};

// One file saved only in part: how many of its expected bytes were written, and why the rest is
// missing.
struct Partial {
  std::string path;
  std::string keptAs;  // empty: removed
  std::int64_t written = 0;
  std::int64_t expected = 0;
  std::string reason;
};

// What the saves report through the progress callback: bytes for the bar, files written, failures.
// With a report, the entries of the volume are looked up for each file written or failed.
struct SaveProgress {
  // Labels the bar "save"; the scan has its own progress.
  explicit SaveProgress(ProgressFormat format) : bar(format, "save") {}
  ProgressBar bar;
  RateMeter rate;
  // The percentage runs over the bytes of every item: those expected in all, those of the items done,
  // and those the library counts for the item being saved.
  std::int64_t expectedBytes = 0;
  // The sum of itemBytes over the items already saved. Save adds each item's total after its
  // SaveEntry call returns.
  std::int64_t bytesBefore = 0;
  // The last total the library reported for the current item. It is reset to 0 before each save,
  // so an item that reports nothing adds 0.
  std::int64_t itemBytes = 0;
  std::int64_t files = 0;  // written whole
  // Bytes of the files written whole. Partial files are counted in partialBytes instead.
  std::int64_t bytes = 0;
  std::vector<Partial> partials;
  std::int64_t partialBytes = 0;  // of the partial files kept
  std::vector<Failure> failures;
  // Both pointers stay null without --report. The index is set, and looked up, only when there is
  // a report.
  RecoveryReport* report = nullptr;
  const EntryIndex* index = nullptr;
  bool damaged = false;  // the volume met damage (printed as it was met)
};

void OnFileWritten(SaveProgress& progress, const SavedFile& file, std::int64_t bytes) {
  ++progress.files;
  progress.bytes += bytes;
  // The bar is cleared first so the printed line does not land inside it.
  progress.bar.Clear();
  std::printf("wrote %s (%lld bytes)\n", file.writtenPath.c_str(), static_cast<long long>(bytes));
  // The report row gets the entry that the index finds for the saved file.
  if (progress.report != nullptr) progress.report->Written(file, progress.index->Find(file), bytes);
}

// The library passes "path<TAB>reason": "a.txt\tread error" gives path "a.txt" and reason "read
// error". Without a tab, the whole text is the path and the reason is empty.
void OnSaveFailed(SaveProgress& progress, const std::string& data) {
  const std::size_t tab = data.find('\t');
  // substr(0, npos) takes the whole string when there is no tab.
  Failure failure{data.substr(0, tab), tab == std::string::npos ? "" : data.substr(tab + 1)};
  progress.bar.Clear();
  std::fprintf(stderr, "retrievo-cli: could not recover %s: %s\n", failure.path.c_str(), failure.reason.c_str());
  if (progress.report != nullptr) {
    progress.report->Failed(failure.path, failure.reason, progress.index->FindByPath(failure.path));
  }
  progress.failures.push_back(std::move(failure));
}

void OnFilePartial(SaveProgress& progress, const PartialFile& partial) {
  const std::string& kept = partial.file.writtenPath;
  const std::string path = partial.file.volumePath;
  progress.bar.Clear();
  std::fprintf(stderr, "retrievo-cli: recovered only %lld of %lld bytes of %s (%s): %s\n",
               static_cast<long long>(partial.written), static_cast<long long>(partial.expected), path.c_str(),
               kept.empty() ? "removed" : ("kept as " + kept).c_str(), partial.reason.c_str());
  // Only kept partial files add bytes. A removed one is still listed as partial but adds nothing
  // to partialBytes.
  if (!kept.empty()) progress.partialBytes += partial.written;
  if (progress.report != nullptr) progress.report->Partial(partial, progress.index->Find(partial.file));
  progress.partials.push_back({path, kept, partial.written, partial.expected, partial.reason});
}

// Progress callback for SaveEntry, with the SaveProgress passed as user. Three statuses are file
// events. Any other status is byte progress: current of total for the item being saved. It returns
// 1 once Interrupted() is true, otherwise 0.
FseBool FSE_CALL OnSaveProgress(int32_t status, const char16* data, int64_t current, int64_t total, void* user) {
  auto& progress = *static_cast<SaveProgress*>(user);
  switch (status) {
    case FSE_PROGRESS_FILE_SAVED: OnFileWritten(progress, ParseSavedFile(data), current); break;
    case FSE_PROGRESS_SAVE_FAILED: OnSaveFailed(progress, Utf8(data)); break;
    case FSE_PROGRESS_FILE_PARTIAL: OnFilePartial(progress, ParsePartialFile(data)); break;
    default: {
      progress.itemBytes = total;
      // With 300 MB saved before, 50 MB of this item and 400 MB expected, done is 350 MB and the
      // percentage is 350*100/400 = 87.
      const std::int64_t done = progress.bytesBefore + current;
      // 100 only once everything was saved: the expected bytes are an estimate.
      const int percent = progress.expectedBytes > 0
                              ? static_cast<int>(std::min<std::int64_t>(99, done * 100 / progress.expectedBytes))
                              : 0;
      // The rate is divided by 1048576 to show MB per second.
      if (progress.bar.Due(percent))
        progress.bar.Show(Utf8(data), percent, progress.rate.Rate(done) / 1048576.0, "MB/s");
    }
  }
  return Interrupted() ? 1 : 0;
}

// Saves one entry; false when the save was stopped.
bool Save(const Volume& volume, PItemData entry, const std::string& destination, bool deletedOnly,
          SaveProgress& progress) {
  // Counts the failures and partial files already recorded. A nonzero code with nothing new
  // reported by the callback adds a failure of its own, and an error already reported is not
  // counted twice.
  const std::size_t reportedBefore = progress.failures.size() + progress.partials.size();
  progress.itemBytes = 0;
  const int code = Library().SaveEntry(volume.Handle(), entry, Utf16(destination).c_str(), deletedOnly ? 1 : 0,
                                       &OnSaveProgress, &progress);
  // Added even when the save failed, so the percentage base for the next item includes what this
  // one reported.
  progress.bytesBefore += progress.itemBytes;
  progress.bar.Clear();
  // A stopped save makes SaveAll return at once without saving the remaining items.
  if (code == fse::kErrorCancelled || Interrupted()) return false;
  if (code != 0 && progress.failures.size() + progress.partials.size() == reportedBefore) {
    // The failure list uses the entry's full path, while the report gets the volume path from
    // VolumePathOf.
    progress.failures.push_back({Utf8(entry->strFullPath), ErrorText(code)});
    if (progress.report != nullptr) progress.report->Failed(VolumePathOf(*entry), ErrorText(code), entry);
  }
  return true;
}

// The entries the PATH arguments name: every deleted entry at a path, or the existing one when none is
// deleted (all of them with --all).
std::vector<PItemData> EntriesOfPaths(const Volume& volume, const std::vector<std::string>& paths, bool all) {
  std::vector<PItemData> chosen;
  for (const auto& path : paths) {
    const auto found = FindEntries(volume, path);
    std::vector<PItemData> deleted;
    for (const PItemData entry : found) {
      if (all || entry->bisDeleted != 0) deleted.push_back(entry);
    }
    const auto& take = deleted.empty() ? found : deleted;
    chosen.insert(chosen.end(), take.begin(), take.end());
  }
  return chosen;
}

// The deleted entries of a folder and its subfolders that lead to deleted entries.
std::vector<PItemData> DeletedBranches(const Volume& volume, const FolderRef& folder) {
  _EnumOptions options = PlainOptions(folder);
  const Listing listing = Enumerate(volume, options);
  std::vector<PItemData> branches;
  for (const PItemData entry : listing.entries) {
    if (entry->bisDeleted != 0 || Library().HasDeletedChilds(volume.Handle(), entry) != 0) branches.push_back(entry);
  }
  return branches;
}

// One entry to save, where, and whether only what was deleted below it.
struct SaveItem {
  PItemData entry;
  std::string destination;
  bool deletedOnly;
};

// Every deleted entry of the volume in one pass over its tree: each branch of the root that holds
// deleted entries is saved whole into the destination (the root has no name to make a folder of),
// then the entries whose folder is lost below a folder named like the tree's entry for them.
std::vector<SaveItem> AllDeleted(const Volume& volume, const std::string& destination) {
  std::vector<SaveItem> items;
  // The root reference uses the root entry's identity and the path "\\".
  const FolderRef root{volume.Root()->lEntryID, volume.Root()->lEntryIDEx, "\\"};
  for (const PItemData entry : DeletedBranches(volume, root)) items.push_back({entry, destination, true});
  // The folder for lost entries is named after the volume's UnknownFiles entry and placed inside
  // the destination.
  const std::string lostFolder =
      (std::filesystem::path(destination) / Utf8(volume.UnknownFiles()->strFileName)).string();
  // The pseudo parent FSE_PARENT_UNKNOWN_FILES, with id_ex -1, lists the entries whose folder is
  // lost.
  for (const PItemData entry : DeletedBranches(volume, {FSE_PARENT_UNKNOWN_FILES, -1, "unknown"})) {
    items.push_back({entry, lostFolder, true});
  }
  return items;
}

// The bytes saving the item writes as far as the listing tells: a file's, or those of the (deleted)
// files and streams below a folder.
std::int64_t ExpectedBytes(const Volume& volume, const SaveItem& item) {
  if (item.entry->bisDirectory == 0) return item.entry->lStreamDataSize;
  _EnumOptions options = PlainOptions({item.entry->lEntryID, item.entry->lEntryIDEx, ""});
  options.bRecurseFolders = 1;
  options.enumalternatedatastreams = 1;
  if (item.deletedOnly) options.eEnumType = FSE_SET_BIT(et_deleted);
  std::int64_t bytes = 0;
  for (const PItemData entry : Enumerate(volume, options).entries) {
    if (entry->bisDirectory == 0) bytes += entry->lStreamDataSize;
  }
  return bytes;
}

// Saves the items with one percentage over all of them; false when stopped.
bool SaveAll(const Volume& volume, const std::vector<SaveItem>& items, SaveProgress& progress) {
  // Every item is measured before the first save, so the percentage has its full base from the
  // start. Each folder item costs one extra enumeration.
  for (const SaveItem& item : items) progress.expectedBytes += ExpectedBytes(volume, item);
  // Restarted after measuring, so the rate covers only the time spent saving.
  progress.rate.Restart();
  for (const SaveItem& item : items) {
    if (!Save(volume, item.entry, item.destination, item.deletedOnly, progress)) return false;
  }
  // Catches a Ctrl-C that came after the last Save returned.
  if (Interrupted()) return false;
  // 100 percent is shown only here, after every item was saved.
  progress.bar.Show("done", 100, progress.rate.Rate(progress.bytesBefore) / 1048576.0, "MB/s");
  progress.bar.Clear();
  return true;
}

void CheckDestination(const Arguments& args, const std::string& destination, char16 letter) {
  // --force skips the check. Otherwise IsPathOnDrive must return 0, meaning the path is not on the
  // scanned drive.
  if (args.Has("--force") || Library().IsPathOnDrive(destination.c_str(), letter) == 0) return;
  throw UsageError("refusing to write into " + destination + ": it is on the scanned volume " + DriveName(letter) +
                   ", where new files can overwrite the deleted ones; choose a folder on another disk (or add "
                   "--force if you accept that risk)");
}

// The destination as an absolute path, created (with its parents) before anything is scanned: a folder
// that cannot be made or written into is one error naming the cause, not a failure for every item.
std::string PrepareDestination(const std::string& destination) {
  // A trailing separator leaves the filename empty: "out/" becomes "/cwd/out/", and taking the
  // parent gives "/cwd/out".
  std::filesystem::path folder = std::filesystem::absolute(destination).lexically_normal();
  if (folder.filename().empty() && folder.has_parent_path()) folder = folder.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw UsageError("cannot create the destination folder " + folder.string() + ": " + error.message());
  // Both write and search permission are needed to create files inside the folder.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    throw UsageError("cannot write into the destination folder " + folder.string() + ": " + std::strerror(errno));
  }
  return folder.string();
}

// The totals line comes first, then one line for each partial file and each failure, all on
// standard output.
void PrintSummary(const SaveProgress& progress, const std::string& destination, bool stopped) {
  std::printf("%s: %lld files written (%lld bytes) into %s, %zu partial (%lld bytes kept), %zu failed\n",
              stopped ? "stopped" : "done", static_cast<long long>(progress.files),
              static_cast<long long>(progress.bytes), destination.c_str(), progress.partials.size(),
              static_cast<long long>(progress.partialBytes), progress.failures.size());
  for (const auto& partial : progress.partials) {
    std::printf("partial: %s: %lld of %lld bytes, %s: %s\n", partial.path.c_str(),
                static_cast<long long>(partial.written), static_cast<long long>(partial.expected),
                partial.keptAs.empty() ? "removed" : ("kept as " + partial.keptAs).c_str(), partial.reason.c_str());
  }
  for (const auto& failure : progress.failures) {
    std::printf("failed: %s: %s\n", failure.path.c_str(), failure.reason.c_str());
  }
}

_DriveDescription DescriptionOf(char16 letter) {
  // Value-initialised, so any field DescribeDrive leaves unset reads as zero.
  _DriveDescription description{};
  Library().DescribeDrive(letter, &description);
  return description;
}

// The carved files, one folder per type below the destination.
std::vector<SaveItem> Carved(const Volume& volume, const std::string& destination) {
  std::vector<SaveItem> items;
  _EnumOptions rootOptions = PlainOptions({volume.Root()->lEntryID, 0, "\\"});
  for (const PItemData carved : Enumerate(volume, rootOptions).entries) {
    _EnumOptions carvedOptions = PlainOptions({carved->lEntryID, 0, ""});
    for (const PItemData type : Enumerate(volume, carvedOptions).entries) items.push_back({type, destination, true});
  }
  return items;
}

// Scans (or carves) the volume and saves what was asked for; false when stopped with Ctrl-C. A stopped
// carve still writes the files it found before the stop.
bool OpenAndSave(const Arguments& args, char16 letter, const std::string& destination, SaveProgress& progress,
                 const CarveRequest* carve) {
  // volumePointer is declared before index, so index is destroyed first. The report is detached
  // from the volume before this function returns.
  const auto volumePointer = carve != nullptr
                                 ? std::make_unique<Volume>(letter, *carve, ProgressFormatOf(args))
                                 : std::make_unique<Volume>(letter, args.Has("--deep"), ProgressFormatOf(args));
  const Volume& volume = *volumePointer;
  // A stopped scan saves nothing. A stopped carve goes on to save what it found.
  if (volume.Cancelled() && carve == nullptr) return false;
  // Partial files are kept as name.partial unless --discard-partial is given.
  Library().SetSaveOptions(volume.Handle(), args.Has("--discard-partial") ? 0 : FSE_SAVE_KEEP_PARTIAL);
  std::unique_ptr<EntryIndex> index;
  // The index is built only for the report, where the callbacks use it to look up entries.
  if (progress.report != nullptr) index = std::make_unique<EntryIndex>(volume);
  progress.index = index.get();
  if (progress.report != nullptr) progress.report->SetVolume(&volume);
  std::vector<SaveItem> items;
  if (carve != nullptr) {
    items = Carved(volume, destination);
  } else if (args.Has("--all-deleted")) {
    items = AllDeleted(volume, destination);
  } else {
    const auto& words = args.Positionals();
    // words[0] is SOURCE, and everything after it is a PATH.
    const std::vector<std::string> paths(words.begin() + 1, words.end());
    for (const PItemData entry : EntriesOfPaths(volume, paths, args.Has("--all"))) {
      // Without --all, deletedOnly is true, so a folder is saved with only the deleted entries
      // below it.
      items.push_back({entry, destination, !args.Has("--all")});
    }
  }
  // A cancelled volume makes the run incomplete even when every item was saved, as with a stopped
  // carve.
  const bool completed = SaveAll(volume, items, progress) && !volume.Cancelled();
  // Read after the saves, so damage met while reading file data is included.
  progress.damaged = volume.ReportDamage();
  // Detaches the report before the volume is destroyed at the end of this function.
  if (progress.report != nullptr) progress.report->SetVolume(nullptr);
  return completed;
}

}  // namespace

// carve is null for recover. When it is set, the run carves the free space instead of scanning,
// and PATHs and --all-deleted play no part.
int RunSave(const Arguments& args, const CarveRequest* carve) {
  const auto& words = args.Positionals();
  const auto destination = args.Value("--to");
  const auto reportPath = args.Value("--report");
  const bool allDeleted = args.Has("--all-deleted");
  const std::string command = carve != nullptr ? "carve" : "recover";
  if (words.empty()) throw UsageError(command + " needs a SOURCE (see retrievo-cli " + command + " --help)");
  if (!destination) throw UsageError(command + " needs --to DIR, the folder to write into");
  if (carve != nullptr && words.size() > 1) throw UsageError("carve takes one SOURCE");
  // Exactly one of PATHs or --all-deleted is required. --all-deleted with PATHs fails, and so does
  // SOURCE alone without --all-deleted.
  if (carve == nullptr && allDeleted == (words.size() > 1))
    throw UsageError("recover takes either PATH... or --all-deleted");
  if (args.Has("--hash-source") && !reportPath) throw UsageError("--hash-source writes into the --report FILE");
  // The report name is checked before anything is scanned or written.
  if (reportPath) RecoveryReport::CheckName(*reportPath);
  const ProgressFormat format = ProgressFormatOf(args);
  // words is known to be non-empty here.
  const char16 letter = ResolveSource(args, &words[0], command);
  CheckDestination(args, *destination, letter);
  // The report is written too: it may not land on the scanned volume either.
  if (reportPath) CheckDestination(args, std::filesystem::absolute(*reportPath).parent_path().string(), letter);
  // Created only after both volume checks passed, and before the scan.
  const std::string folder = PrepareDestination(*destination);

  SaveProgress progress(format);
  std::unique_ptr<RecoveryReport> report;
  if (reportPath) report = std::make_unique<RecoveryReport>(*reportPath);
  progress.report = report.get();
  ReportSummary summary;
  const _DriveDescription drive = DescriptionOf(letter);
  const std::string source = Utf8(DRIVE_DESCRIPTION_TEXT(drive, sourcePath).c_str());
  if (report) report->Begin(drive, folder);
  if (args.Has("--hash-source")) {
    // The before-hash is kept apart from the after-hash so the two can be compared once the saves
    // are done.
    summary.source = HashSource(letter, source, format);
    summary.sourceHashBefore = summary.source.sha256;
  }
  // A Ctrl-C during hashing skips the scan and saves, and the run counts as stopped.
  bool completed = !Interrupted() && OpenAndSave(args, letter, folder, progress, carve);
  if (completed && args.Has("--hash-source")) {
    // The second hash is taken only after a completed run. A Ctrl-C during it still marks the run
    // as stopped.
    summary.sourceHashAfter = HashSource(letter, source, format).sha256;
    completed = !Interrupted();
  }
  // The summary is printed even when the run stopped, labelled "stopped".
  PrintSummary(progress, folder, !completed);
  if (report) {
    summary.files = progress.files;
    summary.bytes = progress.bytes;
    summary.partialFiles = static_cast<std::int64_t>(progress.partials.size());
    summary.partialBytes = progress.partialBytes;
    summary.failures = progress.failures.size();
    summary.stopped = !completed;
    report->Finish(summary);
    // Warns only when an after-hash exists and differs. A stopped run leaves it empty, so there is
    // no warning.
    if (!summary.sourceHashAfter.empty() && summary.sourceHashAfter != summary.sourceHashBefore) {
      std::fprintf(stderr, "retrievo-cli: the source changed while it was read (see the hashes in %s)\n",
                   reportPath->c_str());
    }
  }
  // Stopping takes precedence over failures, partial files and damage in the exit code.
  if (!completed) return kExitCancelled;
  // Any failure, partial file or damage met on the volume gives the partial exit code.
  return progress.failures.empty() && progress.partials.empty() && !progress.damaged ? kExitOk : kExitPartial;
}

namespace {

int RunRecover(const Arguments& args) {
  return RunSave(args, nullptr);
}

}  // namespace

Command RecoverCommand() {
  return {"recover",
          "copy deleted (or chosen) files and folders into a folder on another disk",
          "usage: retrievo-cli recover SOURCE PATH... --to DIR [--all] [--force] [--deep] [--report FILE\n"
          "                            [--hash-source]] [--discard-partial] [--progress bar|json]\n"
          "                            [--image [X=]PATH]...\n"
          "       retrievo-cli recover SOURCE --all-deleted --to DIR [--force] [--deep] [--report FILE\n"
          "                            [--hash-source]] [--discard-partial] [--progress bar|json]\n"
          "                            [--image [X=]PATH]...\n"
          "\n"
          "Writes the entries at the PATHs on the volume (\\docs\\a.txt, docs/2023) into DIR: a file is\n"
          "written as DIR/name (name(1).ext when that name exists); a folder as DIR/folder with its deleted\n"
          "files and the folders leading to them. When deleted and existing entries share a PATH, the\n"
          "deleted ones are written. Every file written whole is printed; a summary of files, bytes,\n"
          "partial files and failures ends the output.\n"
          "\n"
          "A file of which only a part could be read or written (a damaged or cut-short source, a full\n"
          "destination, Ctrl-C) is never left under its own name: what was written is kept as\n"
          "DIR/name.partial and reported as partial with how many bytes are missing and why (on standard\n"
          "error, in the summary and in the report, with its SHA-256).\n"
          "\n"
          "  --to DIR        the folder to write into (created when missing)\n"
          "  --all           write everything below the folders and at the PATHs, not only what was deleted\n"
          "  --all-deleted   every deleted file of the volume, in its folder tree below DIR; files whose\n"
          "                  folder is lost go below DIR/Unknown Files and Folders\n"
          "  --force         write even when DIR is on the scanned volume (refused otherwise: new files\n"
          "                  there can overwrite the deleted ones)\n"
          "  --discard-partial  remove files that could not be written whole instead of keeping name.partial\n"
          "  --report FILE   also write a report, CSV (FILE.csv) or JSON (FILE.json): for every file written,\n"
          "                  partial or failed (status written, partial, failed) the path on the volume, where\n"
          "                  it was written, size on disk and expected size, quality, deleted flag, the entry's\n"
          "                  identity (id, id_ex), its times and the SHA-256 of the bytes on disk; then a\n"
          "                  summary of files and bytes written whole, partial files and failures\n"
          "  --hash-source   put the SHA-256 of the whole source, read before and after the recovery, into\n"
          "                  the report (equal hashes show that nothing changed it; reads the source twice);\n"
          "                  for an image container the hash of the disk it holds, and for EWF the MD5 and\n"
          "                  SHA-1 stored in the image compared with what was read (verified or differs)\n"
          "  --deep          also search a FAT volume's data area for directories no folder reaches, an\n"
          "                  NTFS volume for MFT records outside its MFT\n"
          "  --progress F    progress of the scan and the saves on standard error: bar, or json (one object\n"
          "                  per line)\n"
          "\n"
          "Exit code 3 when some files could not be written or read (partial or failed), 4 when stopped with\n"
          "Ctrl-C (the files listed as written are complete).\n",
          {{"--image", "--to", "--report", "--progress"},
           {"--deep", "--all", "--all-deleted", "--force", "--hash-source", "--discard-partial"}},
          &RunRecover};
}

}  // namespace cli
