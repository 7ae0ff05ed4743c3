/*
 * Prints the drive table: the block devices with a file system, plus the disk images given.
 * RunDrives first adds the --image files through AddImages. With --search-volumes it then searches
 * disks for lost volumes, which the help text says appear as drives of their own. The search
 * therefore runs before Drives() is read for the rows. DriveRow turns each _DriveDescription into
 * named fields. The row writer shows them as a table, JSON or CSV, and the column list passed to
 * it picks the fields and their headers.
 */
#include <filesystem>
#include <set>
#include <string>

#include "commands.h"
#include "exit_codes.h"
#include "library.h"
#include "output.h"
#include "text.h"
#include "volume.h"

namespace cli {
namespace {

// The image flag takes precedence over the drive type. Any driveType other than removable, fixed
// or optical reads as "unknown".
std::string DriveTypeText(const _DriveDescription& drive) {
  if (drive.isImage != 0) return "image";
  switch (drive.driveType) {
    case DRIVE_REMOVABLE: return "removable";
    case DRIVE_FIXED: return "fixed";
    case DRIVE_CDROM: return "optical";
    default: return "unknown";
  }
}

// The row also holds size, free and mountpoint. RunDrives passes a column list that names sizeText
// and freeText instead of size and free, and leaves out mountpoint.
Row DriveRow(const _DriveDescription& drive) {
  return {{"letter", DriveName(drive.letter)},
          {"source", Utf8(DRIVE_DESCRIPTION_TEXT(drive, sourcePath).c_str())},
          {"type", DriveTypeText(drive)},
          {"filesystem", Utf8(DRIVE_DESCRIPTION_TEXT(drive, fileSystemName).c_str())},
          NumberField("size", drive.totalBytes),
          NumberField("free", drive.freeBytes),
          {"sizeText", SizeText(drive.totalBytes)},
          {"freeText", SizeText(drive.freeBytes)},
          {"name", Utf8(DRIVE_DESCRIPTION_TEXT(drive, displayName).c_str())},
          NumberField("offset", drive.partitionOffset),
          NumberField("length", drive.partitionLength),
          {"mountpoint", Utf8(DRIVE_DESCRIPTION_TEXT(drive, mountPoint).c_str())}};
}

// Searches each disk once for volumes no partition table names: the images given, or without any every
// disk of the drive table.
void SearchLostVolumes(const Arguments& args) {
  std::set<std::filesystem::path> images;
  std::error_code ec;
  for (std::string image : args.Values(kImageOption)) {
    // Strips the drive letter given as "X=": "E=disk.img" becomes "disk.img". A value of two
    // characters or fewer, such as "E=", is kept as it is.
    if (image.size() > 2 && image[1] == '=') image = image.substr(2);
    // The error_code overload does not throw. When it fails, it yields an empty path, so an
    // unresolvable image matches no drive.
    images.insert(std::filesystem::weakly_canonical(image, ec));
  }
  // Keyed by source path, so a disk that gives several drives (one per partition) is searched only
  // once.
  std::set<std::u16string> searched;
  for (const auto& drive : Drives()) {
    const std::u16string source = DRIVE_DESCRIPTION_TEXT(drive, sourcePath);
    const bool wanted = images.empty() || images.contains(std::filesystem::weakly_canonical(Utf8(source.c_str()), ec));
    // insert().second is true only the first time a source is seen. Without --image, every source
    // in the drive table is searched.
    if (wanted && searched.insert(source).second) Library().SearchLostVolumes(drive.letter);
  }
}

int RunDrives(const Arguments& args) {
  if (!args.Positionals().empty()) throw UsageError("drives takes no SOURCE (see retrievo-cli drives --help)");
  // Images are registered before the search and the listing, so both of them see the images.
  AddImages(args);
  if (args.Has("--search-volumes")) SearchLostVolumes(args);
  auto writer =
      MakeRowWriter(args.Value("--format").value_or("table"),
                    {"letter", "source", "type", "filesystem", "sizeText", "freeText", "offset", "length", "name"},
                    {"DRIVE", "SOURCE", "TYPE", "FILE SYSTEM", "SIZE", "FREE", "OFFSET", "LENGTH", "NAME"});
  for (const auto& drive : Drives()) writer->Write(DriveRow(drive));
  // Finish runs after the last row, which lets the writer close its format.
  writer->Finish();
  return kExitOk;
}

}  // namespace

Command DrivesCommand() {
  return {"drives",
          "list the drive table: block devices with a file system and the images given",
          "usage: retrievo-cli drives [--image [X=]PATH]... [--search-volumes] [--format table|json|csv]\n"
          "\n"
          "Lists every drive the library knows: block devices that carry a file system get letters from C\n"
          "upward; disk images given with --image get the next free letter or the one asked for (X=PATH).\n"
          "A whole disk with a partition table gives one drive per FAT, exFAT or NTFS partition, named after\n"
          "the disk and the partition number; the first takes the letter asked for, the others the next free ones.\n"
          "A disk image without a partition table, or with space its table does not explain, is searched for\n"
          "the boot sectors of lost volumes; each one found is a drive named \"IMAGE, lost volume at N bytes\".\n"
          "Columns: letter, source (device or image), type, file system, size and free space, and where the\n"
          "volume lies on its disk or disk image: offset and length in bytes (a letter holds only for one\n"
          "run; the source with offset and length names the volume anywhere).\n"
          "\n"
          "  --image [X=]PATH   add a disk image as drive X (or the next free letter); may be repeated\n"
          "  --search-volumes   search the images given whole for lost volumes (reads all of each); without\n"
          "                     --image every disk of the drive table\n"
          "  --format F         table (default), json or csv\n",
          {{"--image", "--format"}, {"--search-volumes"}},
          &RunDrives};
}

}  // namespace cli
