#include <cstdio>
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

struct Failure {
  std::string path;
  std::string reason;
};

// What the saves report through the progress callback: bytes for the bar, files written, failures.
// With a report, the entries of the volume are looked up for each file written or failed.
struct SaveProgress {
  explicit SaveProgress(ProgressFormat format) : bar(format, "save") {}
  ProgressBar bar;
  RateMeter rate;
  std::int64_t files = 0;
  std::int64_t bytes = 0;
  std::vector<Failure> failures;
  RecoveryReport* report = nullptr;
  const EntryIndex* index = nullptr;
  bool damaged = false;  // the volume met damage (printed as it was met)
};

void OnFileWritten(SaveProgress& progress, const SavedFile& file, std::int64_t bytes) {
  ++progress.files;
  progress.bytes += bytes;
  progress.bar.Clear();
  std::printf("wrote %s (%lld bytes)\n", file.writtenPath.c_str(), static_cast<long long>(bytes));
  if (progress.report != nullptr) progress.report->Written(file, progress.index->Find(file), bytes);
}

void OnSaveFailed(SaveProgress& progress, const std::string& data) {
  const std::size_t tab = data.find('\t');
  Failure failure{data.substr(0, tab), tab == std::string::npos ? "" : data.substr(tab + 1)};
  progress.bar.Clear();
  std::fprintf(stderr, "retrievo-cli: could not recover %s: %s\n", failure.path.c_str(), failure.reason.c_str());
  if (progress.report != nullptr) {
    progress.report->Failed(failure.path, failure.reason, progress.index->FindByPath(failure.path));
  }
  progress.failures.push_back(std::move(failure));
}

FseBool FSE_CALL OnSaveProgress(int32_t status, const char16* data, int64_t current, int64_t total, void* user) {
  auto& progress = *static_cast<SaveProgress*>(user);
  switch (status) {
    case FSE_PROGRESS_FILE_SAVED: OnFileWritten(progress, ParseSavedFile(data), current); break;
    case FSE_PROGRESS_SAVE_FAILED: OnSaveFailed(progress, Utf8(data)); break;
    default: {
      const int percent = total > 0 ? static_cast<int>(current * 100 / total) : 0;
      if (progress.bar.Due(percent))
        progress.bar.Show(Utf8(data), percent, progress.rate.Rate(current) / 1048576.0, "MB/s");
    }
  }
  return Interrupted() ? 1 : 0;
}

// Saves one entry; false when the save was stopped.
bool Save(const Volume& volume, PItemData entry, const std::string& destination, bool deletedOnly,
          SaveProgress& progress) {
  progress.rate.Restart();
  const std::size_t failuresBefore = progress.failures.size();
  const int code = Library().SaveEntry(volume.Handle(), entry, Utf16(destination).c_str(), deletedOnly ? 1 : 0,
                                       &OnSaveProgress, &progress);
  progress.bar.Clear();
  if (code == fse::kErrorCancelled || Interrupted()) return false;
  if (code != 0 && progress.failures.size() == failuresBefore) {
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

// Every deleted entry of the volume in one pass over its tree: each branch of the root that holds
// deleted entries is saved whole into the destination (the root has no name to make a folder of),
// then the entries whose folder is lost below a folder named like the tree's entry for them.
bool SaveAllDeleted(const Volume& volume, const std::string& destination, SaveProgress& progress) {
  const FolderRef root{volume.Root()->lEntryID, volume.Root()->lEntryIDEx, "\\"};
  for (const PItemData entry : DeletedBranches(volume, root)) {
    if (!Save(volume, entry, destination, true, progress)) return false;
  }
  const std::string lostFolder =
      (std::filesystem::path(destination) / Utf8(volume.UnknownFiles()->strFileName)).string();
  for (const PItemData entry : DeletedBranches(volume, {FSE_PARENT_UNKNOWN_FILES, -1, "unknown"})) {
    if (!Save(volume, entry, lostFolder, true, progress)) return false;
  }
  return !Interrupted();
}

void CheckDestination(const Arguments& args, const std::string& destination, char16 letter) {
  if (args.Has("--force") || Library().IsPathOnDrive(destination.c_str(), letter) == 0) return;
  throw UsageError("refusing to write into " + destination + ": it is on the scanned volume " + DriveName(letter) +
                   ", where new files can overwrite the deleted ones; choose a folder on another disk (or add "
                   "--force if you accept that risk)");
}

void PrintSummary(const SaveProgress& progress, const std::string& destination, bool stopped) {
  std::printf("%s: %lld files written (%lld bytes) into %s, %zu failed\n", stopped ? "stopped" : "done",
              static_cast<long long>(progress.files), static_cast<long long>(progress.bytes), destination.c_str(),
              progress.failures.size());
  for (const auto& failure : progress.failures) {
    std::printf("failed: %s: %s\n", failure.path.c_str(), failure.reason.c_str());
  }
}

std::string SourcePath(char16 letter) {
  _DriveDescription description{};
  Library().DescribeDrive(letter, &description);
  return Utf8(DRIVE_DESCRIPTION_TEXT(description, sourcePath).c_str());
}

// The carved files, one folder per type below the destination.
bool SaveCarved(const Volume& volume, const std::string& destination, SaveProgress& progress) {
  _EnumOptions rootOptions = PlainOptions({volume.Root()->lEntryID, 0, "\\"});
  for (const PItemData carved : Enumerate(volume, rootOptions).entries) {
    _EnumOptions carvedOptions = PlainOptions({carved->lEntryID, 0, ""});
    for (const PItemData type : Enumerate(volume, carvedOptions).entries) {
      if (!Save(volume, type, destination, true, progress)) return false;
    }
  }
  return !Interrupted();
}

// Scans (or carves) the volume and saves what was asked for; false when stopped with Ctrl-C.
bool OpenAndSave(const Arguments& args, char16 letter, const std::string& destination, SaveProgress& progress,
                 const CarveRequest* carve) {
  const auto volumePointer = carve != nullptr
                                 ? std::make_unique<Volume>(letter, *carve, ProgressFormatOf(args))
                                 : std::make_unique<Volume>(letter, args.Has("--deep"), ProgressFormatOf(args));
  const Volume& volume = *volumePointer;
  if (volume.Cancelled()) return false;
  std::unique_ptr<EntryIndex> index;
  if (progress.report != nullptr) index = std::make_unique<EntryIndex>(volume);
  progress.index = index.get();
  bool completed = true;
  if (carve != nullptr) {
    completed = SaveCarved(volume, destination, progress);
  } else if (args.Has("--all-deleted")) {
    completed = SaveAllDeleted(volume, destination, progress);
  } else {
    const auto& words = args.Positionals();
    const std::vector<std::string> paths(words.begin() + 1, words.end());
    for (const PItemData entry : EntriesOfPaths(volume, paths, args.Has("--all"))) {
      completed = completed && Save(volume, entry, destination, !args.Has("--all"), progress);
    }
  }
  progress.damaged = volume.ReportDamage();
  return completed;
}

}  // namespace

int RunSave(const Arguments& args, const CarveRequest* carve) {
  const auto& words = args.Positionals();
  const auto destination = args.Value("--to");
  const auto reportPath = args.Value("--report");
  const bool allDeleted = args.Has("--all-deleted");
  const std::string command = carve != nullptr ? "carve" : "recover";
  if (words.empty()) throw UsageError(command + " needs a SOURCE (see retrievo-cli " + command + " --help)");
  if (!destination) throw UsageError(command + " needs --to DIR, the folder to write into");
  if (carve != nullptr && words.size() > 1) throw UsageError("carve takes one SOURCE");
  if (carve == nullptr && allDeleted == (words.size() > 1))
    throw UsageError("recover takes either PATH... or --all-deleted");
  if (args.Has("--hash-source") && !reportPath) throw UsageError("--hash-source writes into the --report FILE");
  const ProgressFormat format = ProgressFormatOf(args);
  const char16 letter = ResolveSource(args, &words[0]);
  CheckDestination(args, *destination, letter);
  // The report is written too: it may not land on the scanned volume either.
  if (reportPath) CheckDestination(args, std::filesystem::absolute(*reportPath).parent_path().string(), letter);

  SaveProgress progress(format);
  std::unique_ptr<RecoveryReport> report;
  if (reportPath) report = std::make_unique<RecoveryReport>(*reportPath);
  progress.report = report.get();
  ReportSummary summary;
  const std::string source = SourcePath(letter);
  if (report) report->Begin(source, DriveName(letter), *destination);
  if (args.Has("--hash-source")) {
    summary.source = HashSource(letter, source, format);
    summary.sourceHashBefore = summary.source.sha256;
  }
  bool completed = !Interrupted() && OpenAndSave(args, letter, *destination, progress, carve);
  if (completed && args.Has("--hash-source")) {
    summary.sourceHashAfter = HashSource(letter, source, format).sha256;
    completed = !Interrupted();
  }
  PrintSummary(progress, *destination, !completed);
  if (report) {
    summary.files = progress.files;
    summary.bytes = progress.bytes;
    summary.failures = progress.failures.size();
    summary.stopped = !completed;
    report->Finish(summary);
    if (!summary.sourceHashAfter.empty() && summary.sourceHashAfter != summary.sourceHashBefore) {
      std::fprintf(stderr, "retrievo-cli: the source changed while it was read (see the hashes in %s)\n",
                   reportPath->c_str());
    }
  }
  if (!completed) return kExitCancelled;
  return progress.failures.empty() && !progress.damaged ? kExitOk : kExitPartial;
}

namespace {

int RunRecover(const Arguments& args) {
  return RunSave(args, nullptr);
}

}  // namespace

Command RecoverCommand() {
  return {
      "recover",
      "copy deleted (or chosen) files and folders into a folder on another disk",
      "usage: retrievo-cli recover SOURCE PATH... --to DIR [--all] [--force] [--deep] [--report FILE\n"
      "                            [--hash-source]] [--progress bar|json] [--image [X=]PATH]...\n"
      "       retrievo-cli recover SOURCE --all-deleted --to DIR [--force] [--deep] [--report FILE\n"
      "                            [--hash-source]] [--progress bar|json] [--image [X=]PATH]...\n"
      "\n"
      "Writes the entries at the PATHs on the volume (\\docs\\a.txt, docs/2023) into DIR: a file is\n"
      "written as DIR/name (name(1).ext when that name exists); a folder as DIR/folder with its deleted\n"
      "files and the folders leading to them. When deleted and existing entries share a PATH, the\n"
      "deleted ones are written. Every file written is printed; a summary of files, bytes and\n"
      "failures ends the output.\n"
      "\n"
      "  --to DIR        the folder to write into (created when missing)\n"
      "  --all           write everything below the folders and at the PATHs, not only what was deleted\n"
      "  --all-deleted   every deleted file of the volume, in its folder tree below DIR; files whose\n"
      "                  folder is lost go below DIR/Unknown Files and Folders\n"
      "  --force         write even when DIR is on the scanned volume (refused otherwise: new files\n"
      "                  there can overwrite the deleted ones)\n"
      "  --report FILE   also write a report, CSV (FILE.csv) or JSON (FILE.json): for every file written\n"
      "                  and every failure the path on the volume, where it was written, size, quality,\n"
      "                  deleted flag, the entry's identity (id, id_ex), its times and the SHA-256 of\n"
      "                  the bytes written; then a summary\n"
      "  --hash-source   put the SHA-256 of the whole source, read before and after the recovery, into\n"
      "                  the report (equal hashes show that nothing changed it; reads the source twice);\n"
      "                  for an image container the hash of the disk it holds, and for EWF the MD5 and\n"
      "                  SHA-1 stored in the image compared with what was read (verified or differs)\n"
      "  --deep          also search a FAT volume's data area for directories no folder reaches\n"
      "  --progress F    progress of the scan and the saves on standard error: bar, or json (one object\n"
      "                  per line)\n"
      "\n"
      "Exit code 3 when some files could not be written or read, 4 when stopped with Ctrl-C (the files\n"
      "listed as written are complete).\n",
      {{"--image", "--to", "--report", "--progress"}, {"--deep", "--all", "--all-deleted", "--force", "--hash-source"}},
      &RunRecover};
}

}  // namespace cli
