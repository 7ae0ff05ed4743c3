/*
 * Implements the scan command. It resolves one SOURCE to a drive letter and opens it as a Volume,
 * with the deep search and progress format taken from the arguments. It then prints the volume's
 * file system, the four counts from the volume's scan result and the result text to standard
 * output. The exit code is kExitCancelled after Ctrl-C, kExitPartial when ReportDamage returns
 * true, and kExitOk otherwise. ScanCommand bundles the name, summary, help text, option spec and
 * RunScan into one Command.
 */
#include <cstdio>

#include "commands.h"
#include "exit_codes.h"
#include "fsengine/error_codes.h"
#include "library.h"
#include "text.h"
#include "volume.h"

namespace cli {
namespace {

// Returns "?" when DescribeDrive returns 0. Otherwise it returns the file system name and the
// source path, separated by two blanks.
std::string FileSystemOf(char16 letter) {
  _DriveDescription description{};
  if (Library().DescribeDrive(letter, &description) == 0) return "?";
  return Utf8(DRIVE_DESCRIPTION_TEXT(description, fileSystemName).c_str()) + "  " +
         Utf8(DRIVE_DESCRIPTION_TEXT(description, sourcePath).c_str());
}

int RunScan(const Arguments& args) {
  const auto& words = args.Positionals();
  // More than one positional is refused. With none, ResolveSource gets nullptr and decides from
  // the other arguments.
  if (words.size() > 1) throw UsageError("scan takes one SOURCE (see retrievo-cli scan --help)");
  const char16 letter = ResolveSource(args, words.empty() ? nullptr : &words.front(), "scan");
  // The counts and result printed below are read from this Volume through ScanResult. The deep
  // search is on only when --deep is present.
  const Volume volume(letter, args.Has("--deep"), ProgressFormatOf(args));
  const _EnumResult& result = volume.ScanResult();
  std::printf("volume:          %s  %s\n", DriveName(letter).c_str(), FileSystemOf(letter).c_str());
  // Each count is cast to long long so that it matches %lld whatever the field's own type is.
  std::printf("files:           %lld\n", static_cast<long long>(result.itotalfiles));
  std::printf("folders:         %lld\n", static_cast<long long>(result.itotalfolders));
  std::printf("deleted files:   %lld\n", static_cast<long long>(result.ideletedfiles));
  std::printf("deleted folders: %lld\n", static_cast<long long>(result.ideletedfolders));
  std::printf("result:          %s\n", ErrorText(result.errorcode).c_str());
  // This is checked before damage, so Ctrl-C gives exit 4 even if damage was also met. The counts
  // have already been printed by then.
  if (volume.Cancelled()) {
    std::fprintf(stderr, "retrievo-cli: scan stopped; the counts cover what was read until then\n");
    return kExitCancelled;
  }
  // A true result from ReportDamage maps to kExitPartial (3), the code the help text gives for a
  // scan that completed but met damage.
  return volume.ReportDamage() ? kExitPartial : kExitOk;
}

}  // namespace

Command ScanCommand() {
  // In the option spec, --image and --progress take values and --deep is a plain flag.
  return {"scan",
          "scan a volume and count its existing and deleted files and folders",
          "usage: retrievo-cli scan SOURCE [--deep] [--progress bar|json] [--image [X=]PATH]...\n"
          "\n"
          "Opens the volume read-only, scans it and prints its file system, the counts of existing and\n"
          "deleted files and folders, and the scan's result text. SOURCE is a disk image or block device\n"
          "path, or a drive letter (E: or E) of `retrievo-cli drives`.\n"
          "\n"
          "  --deep   also search a FAT or exFAT volume's data area for directories that no folder\n"
          "           reaches any more (found entries are listed under \"Unknown Files and Folders\"), and\n"
          "           an NTFS volume for MFT records outside its MFT (after a quick format or with a damaged\n"
          "           MFT: the old files come back as deleted entries at their old paths)\n"
          "  --progress F   bar (the default, drawn when standard error is a terminal) or json: one JSON\n"
          "           object per line on standard error, for scripts\n"
          "\n"
          "Exit code 3 when the scan met damage (the scan still completed); each damaged structure is\n"
          "named on standard error as \"damaged: WHERE: WHAT\", with --progress json as an object with\n"
          "\"damage\" (where), \"what\", \"structure\", \"index\" (record or cluster) and \"offset\" (byte on\n"
          "the volume; -1 where unknown).\n",
          {{"--image", "--progress"}, {"--deep"}},
          &RunScan};
}

}  // namespace cli
