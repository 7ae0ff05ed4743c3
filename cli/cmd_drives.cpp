#include "commands.h"
#include "exit_codes.h"
#include "library.h"
#include "output.h"
#include "text.h"
#include "volume.h"

namespace cli {
namespace {

std::string DriveTypeText(const _DriveDescription& drive) {
  if (drive.isImage != 0) return "image";
  switch (drive.driveType) {
    case DRIVE_REMOVABLE: return "removable";
    case DRIVE_FIXED: return "fixed";
    case DRIVE_CDROM: return "optical";
    default: return "unknown";
  }
}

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

int RunDrives(const Arguments& args) {
  if (!args.Positionals().empty()) throw UsageError("drives takes no SOURCE (see retrievo-cli drives --help)");
  AddImages(args);
  auto writer =
      MakeRowWriter(args.Value("--format").value_or("table"),
                    {"letter", "source", "type", "filesystem", "sizeText", "freeText", "offset", "length", "name"},
                    {"DRIVE", "SOURCE", "TYPE", "FILE SYSTEM", "SIZE", "FREE", "OFFSET", "LENGTH", "NAME"});
  for (const auto& drive : Drives()) writer->Write(DriveRow(drive));
  writer->Finish();
  return kExitOk;
}

}  // namespace

Command DrivesCommand() {
  return {"drives",
          "list the drive table: block devices with a file system and the images given",
          "usage: retrievo-cli drives [--image [X=]PATH]... [--format table|json|csv]\n"
          "\n"
          "Lists every drive the library knows: block devices that carry a file system get letters from C\n"
          "upward; disk images given with --image get the next free letter or the one asked for (X=PATH).\n"
          "A whole disk with a partition table gives one drive per FAT, exFAT or NTFS partition, named after\n"
          "the disk and the partition number; the first takes the letter asked for, the others the next free ones.\n"
          "Columns: letter, source (device or image), type, file system, size and free space, and where the\n"
          "volume lies on its disk or disk image: offset and length in bytes (a letter holds only for one\n"
          "run; the source with offset and length names the volume anywhere).\n"
          "\n"
          "  --image [X=]PATH   add a disk image as drive X (or the next free letter); may be repeated\n"
          "  --format F         table (default), json or csv\n",
          {{"--image", "--format"}, {}},
          &RunDrives};
}

}  // namespace cli
