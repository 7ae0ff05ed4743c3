/*
 * Lists the entries of one folder of a volume, either from a scan or from carving its free space.
 * RunList checks the arguments and the format, then resolves SOURCE. It opens the Volume as a
 * scan, or as a carve with --carve. It builds an EnumFilter from the filter options and the
 * folder, enumerates, and prints each entry as a body-file line or as a row. EntryRow maps an
 * entry and its details to the named fields. The row writer picks the fields for each format. The
 * table format also ends with the count summary.
 */
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "bodyfile.h"
#include "commands.h"
#include "entries.h"
#include "exit_codes.h"
#include "file_types.h"
#include "filters.h"
#include "fsengine/error_codes.h"
#include "library.h"
#include "output.h"
#include "text.h"
#include "volume.h"

namespace cli {
namespace {

// Formats a 32-bit value as lowercase hex with a 0x prefix: 32 becomes "0x20". The longest result,
// 0x plus 8 digits and the terminator, takes 11 of the 16 bytes.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%" PRIx32, value);
  return text;
}

// A folder reports the total size of its contents. A file or stream reports its stream data size.
// The type checks the folder flag before the stream name, so an entry counts as a stream only when
// it is not a folder.
Row EntryRow(const _ItemData& entry, const _EntryDetails& details) {
  // An entry counts as a stream only when its stream name is non-null and non-empty.
  const bool isStream = entry.strDataStreamName != nullptr && entry.strDataStreamName[0] != 0;
  return {{"name", DisplayName(entry)},
          {"folder", Utf8(entry.strFolder)},
          NumberField("size", entry.bisDirectory != 0 ? entry.lFolderTotalSize : entry.lStreamDataSize),
          BooleanField("deleted", entry.bisDeleted != 0),
          NumberField("quality", entry.wQuality),
          {"modified", TimeText(entry.lModifiedTime)},
          {"created", TimeText(entry.lCreateTime)},
          {"accessed", TimeText(entry.lLastReadTime)},
          {"changed", TimeText(details.changeTime)},
          {"type", entry.bisDirectory != 0 ? "folder"
                   : isStream              ? "stream"
                                           : "file"},
          {"path", EntryPath(entry) + (isStream ? ":" + Utf8(entry.strDataStreamName) : "")},
          {"attributes", Hex(entry.dwFileFlags)},
          NumberField("id", entry.lEntryID),
          NumberField("id_ex", entry.lEntryIDEx),
          {"address", AddressText(details)}};
}

// Without a folder, a recursive listing of deleted entries covers the whole volume, also the entries
// whose folder is lost.
bool WholeVolumeDeleted(const _EnumOptions& options, bool folderGiven) {
  // True only when the enumeration type is exactly the deleted bit alone and the listing is
  // recursive.
  return !folderGiven && options.bRecurseFolders != 0 && options.eEnumType == FSE_SET_BIT(et_deleted);
}

void PrintSummary(const _EnumResult& result) {
  std::printf("%lld files, %lld folders, %lld deleted files, %lld deleted folders\n",
              static_cast<long long>(result.itotalfiles), static_cast<long long>(result.itotalfolders),
              static_cast<long long>(result.ideletedfiles), static_cast<long long>(result.ideletedfolders));
}

int RunList(const Arguments& args) {
  const auto& words = args.Positionals();
  // SOURCE may be left out only when exactly one --image is given. ResolveSource then gets null.
  if (words.empty() && args.Values(kImageOption).size() != 1) {
    throw UsageError("ls needs a SOURCE (see retrievo-cli ls --help)");
  }
  if (words.size() > 2) throw UsageError("ls takes SOURCE and at most one FOLDER (see retrievo-cli ls --help)");
  const std::string format = args.Value("--format").value_or("table");
  // The body file is printed line by line, so no row writer is made and writer stays null. Writer
  // is used only on the branch where bodyFile is false.
  const bool bodyFile = format == "bodyfile";
  if (!bodyFile && format != "table" && format != "csv" && format != "json") {
    throw UsageError("--format takes table, csv, json or bodyfile");
  }
  auto writer = bodyFile ? nullptr
                         : MakeRowWriter(format, {"name", "folder", "size", "deleted", "quality", "modified"},
                                         {"NAME", "FOLDER", "SIZE", "DELETED", "QUALITY", "MODIFIED"});
  const char16 letter = ResolveSource(args, words.empty() ? nullptr : &words[0], "ls");
  const CarveRequest carve = CarveRequestOf(args);
  // --carve takes precedence, and --deep is ignored with it. The carve request is built either way
  // but is used only when carving.
  const auto volumePointer = args.Has("--carve")
                                 ? std::make_unique<Volume>(letter, carve, ProgressFormatOf(args))
                                 : std::make_unique<Volume>(letter, args.Has("--deep"), ProgressFormatOf(args));
  const Volume& volume = *volumePointer;
  // A stopped scan lists nothing; a stopped carve lists what it found before the stop.
  if (volume.Cancelled() && !args.Has("--carve")) return kExitCancelled;

  const bool folderGiven = words.size() == 2;
  EnumFilter filter;
  // An empty path asks FindFolder for the root.
  BuildFilter(args, FindFolder(volume, folderGiven ? words[1] : ""), filter);
  // Replaces the parent folder of the enumeration, so it spans the whole volume and not just the
  // root's tree.
  if (WholeVolumeDeleted(filter.options, folderGiven)) filter.options.lParentFolderID = FSE_PARENT_WHOLE_VOLUME;
  const Listing listing = Enumerate(volume, filter.options);
  // A cancelled enumeration falls through both checks, so whatever it found is still printed
  // before the cancelled exit code.
  const int code = listing.result.errorcode;
  // A malformed mask is a usage error and is checked before the generic failure. This points the
  // user at the option rather than the volume.
  if (code == fse::kErrorInvalidMask) throw UsageError("--mask: " + ErrorText(code) + " (close every [ with ])");
  if (code != fse::kErrorNone && code != fse::kErrorCancelled)
    throw SourceError("cannot list the folder: " + ErrorText(code));
  if (bodyFile) {
    for (const PItemData entry : listing.entries) {
      std::printf("%s\n", BodyFileLine(*entry, volume.Details(entry), volume.IsNtfs()).c_str());
    }
  } else {
    // Measured first, the rows of a whole volume's listing need not all be kept for the table.
    for (const PItemData entry : listing.entries) writer->Measure(EntryRow(*entry, volume.Details(entry)));
    // Rows are built a second time for writing rather than stored from the measuring pass.
    for (const PItemData entry : listing.entries) writer->Write(EntryRow(*entry, volume.Details(entry)));
    writer->Finish();
  }
  // Only the table gets the summary, so CSV, JSON and body-file output hold nothing but their
  // records.
  if (format == "table") PrintSummary(listing.result);
  // Checked after printing, so a stopped enumeration or carve still shows its entries before the
  // cancelled code.
  if (code == fse::kErrorCancelled || volume.Cancelled()) return kExitCancelled;
  // Damage the volume met while scanning or listing gives the partial exit code.
  return volume.ReportDamage() ? kExitPartial : kExitOk;
}

}  // namespace

Command ListCommand() {
  // As in the other commands, the first list holds the options that take a value and the second
  // holds the plain flags.
  OptionSpec options{{"--image", "--format", "--progress", "--min-size"},
                     {"--deep", "--carve", "--whole", "--keep-unvalidated"}};
  AddFilterOptions(options);
  // The help string is joined with + because the category list comes from CategoryHelp at run
  // time, indented by the prefix given.
  return {"ls", "list the files and folders of a folder, with filters",
          "usage: retrievo-cli ls SOURCE [FOLDER] [-r] [--deleted|--existing|--all] [--mask M] [--type T,U]\n"
          "                       [--min-quality Q] [--size FROM..TO] [--date KIND:FROM..TO] [--attr +X-Y]\n"
          "                       [--streams] [--deep] [--format table|json|csv|bodyfile] [--progress bar|json]\n"
          "                       [--carve [--whole] [--min-size N] [--keep-unvalidated]] [--image [X=]PATH]...\n"
          "\n"
          "Lists the entries of FOLDER (the root when left out): a path on the volume such as \\docs\\ or\n"
          "docs/2023; \"Unknown Files and Folders\" holds entries whose folder is lost. The table shows name,\n"
          "folder, size, deleted, quality (how much of a deleted file can still be recovered, in percent)\n"
          "and modification time; csv and json add type, path, the times (changed: when an NTFS entry's\n"
          "record last changed), attributes, the entry's identity (id, id_ex) and its address as The Sleuth\n"
          "Kit's istat and icat take it (address).\n"
          "\n"
          "  -r, --recursive    also list everything below FOLDER; `ls SOURCE --deleted -r` lists every\n"
          "                     deleted entry of the volume, also those whose folder is lost\n"
          "  --deleted          only deleted entries\n"
          "  --existing         only existing ones\n"
          "  --all              both (the default)\n"
          "  --mask M           names matching M: * any run, ? one character, [a-c] sets, several masks\n"
          "                     separated by ; (case is ignored; *.* means files only on NTFS)\n"
          "  --type T,U         names with the extensions of the file-type categories T, U ... (with\n"
          "                     --mask too: either matches); the categories are\n"
          "                     " +
              CategoryHelp("                     ") +
              "\n"
              "  --min-quality Q    streams of at least Q percent quality (0-100)\n"
              "  --size FROM..TO    sizes in bytes, K, M, G (either side may be left open: 1M.. or ..10K)\n"
              "  --date KIND:FROM..TO   KIND created, modified or accessed; dates 2024-03-01 or\n"
              "                     2024-03-01T13:45:00, local time as stored on the volume\n"
              "  --attr +X-Y        attributes that must be set (+) or clear (-): h hidden, s system,\n"
              "                     a archive, c compressed, d directory, e encrypted, p sparse, r read-only\n"
              "  --streams          also list alternate data streams (as name:stream)\n"
              "  --format F         table (default), csv, json, or bodyfile: The Sleuth Kit's body file, from\n"
              "                     which `mactime -b FILE` makes a timeline (times in UTC, deleted entries\n"
              "                     marked \"(deleted)\")\n"
              "  --deep             also search a FAT volume's data area for directories no folder reaches,\n"
              "                     an NTFS volume for MFT records outside its MFT\n"
              "  --progress F       scan progress on standard error: bar, or json (one object per line)\n"
              "  --carve            list the files carved from the free space instead (with --whole: from\n"
              "                     every sector; --min-size N, --keep-unvalidated as for carve); they lie\n"
              "                     below \\Carved Files\\TYPE\\; stopped with Ctrl-C, what was found until\n"
              "                     then is listed (exit code 4)\n",
          options, &RunList};
}

}  // namespace cli
