/*
 * Resolves a command's SOURCE to a letter of the library's drive table and opens a Volume on that
 * letter, either by scanning its file system or by carving it. An image file or device is added as
 * a drive only when no drive already has it as its source. Sources are matched to drives by
 * comparing canonical paths, so a disk holding several partitions maps to several letters and must
 * be narrowed to one. Both Volume constructors drive the library through a progress callback, turn
 * fatal error codes into SourceError and fetch the root and unknown-files entries; the destructor
 * closes the handle.
 */
#include "volume.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "fsengine/error_codes.h"
#include "library.h"
#include "output.h"
#include "progress.h"
#include "text.h"

namespace cli {
namespace {

// Accepts "E" or "E:" in either case; "E:\" or "EE" are not letters and are handled as paths.
bool IsDriveLetter(const std::string& text) {
  return (text.size() == 1 || (text.size() == 2 && text[1] == ':')) &&
         std::isalpha(static_cast<unsigned char>(text[0]));
}

char16 Upper(char letter) {
  return static_cast<char16>(std::toupper(static_cast<unsigned char>(letter)));
}

bool KnownLetter(char16 letter) {
  _DriveDescription description{};
  return Library().DescribeDrive(letter, &description) != 0;
}

// The library writes its message into error (at most 512 char16) and returns nonzero on failure;
// on success the letter it assigned is returned.
char16 AddImage(const std::string& path, char16 wanted) {
  char16 assigned = 0;
  char16 error[512] = {};
  if (Library().AddImageDrive(path.c_str(), wanted, &assigned, error, 512) != 0) {
    throw SourceError(Utf8(error) + " (give an image file or a block device that you can read)");
  }
  return assigned;
}

// "X=PATH" or "PATH".
bool HasWantedLetter(const std::string& value) {
  // "E=/img" has a wanted letter, but "E=" alone (size 2) does not and is taken as a path.
  return value.size() > 2 && value[1] == '=' && std::isalpha(static_cast<unsigned char>(value[0]));
}

char16 AddImageOption(const std::string& value) {
  return HasWantedLetter(value) ? AddImage(value.substr(2), Upper(value[0])) : AddImage(value, 0);
}

// The letters of the drives whose source is that file or device (several for the partitions of a disk).
std::vector<char16> DrivesOfPath(const std::string& path) {
  std::vector<char16> letters;
  std::error_code ec;
  // A path that cannot be canonicalized matches no drive, so the result is empty.
  const auto wanted = std::filesystem::canonical(path, ec);
  if (ec) return letters;
  for (const auto& drive : Drives()) {
    // ec is set anew for each drive; a drive whose source path cannot be canonicalized is skipped.
    const auto source = std::filesystem::canonical(Utf8(DRIVE_DESCRIPTION_TEXT(drive, sourcePath).c_str()), ec);
    if (!ec && source == wanted) letters.push_back(drive.letter);
  }
  return letters;
}

// The one drive of a source; a disk with several volumes must be told which (for the command given).
char16 OnlyVolume(const std::string& source, const std::vector<char16>& letters, const std::string& command) {
  // Several letters are an error listing all of them, with the last one used as the example
  // SOURCE.
  if (letters.size() > 1) {
    std::string names;
    for (const char16 letter : letters) names += " " + DriveName(letter);
    throw SourceError("'" + source + "' holds " + std::to_string(letters.size()) + " volumes (" + names.substr(1) +
                      "): name one as SOURCE, as in `retrievo-cli " + command + " --image " + source + " " +
                      DriveName(letters.back()) + "` (`retrievo-cli drives --image " + source + "` describes them)");
  }
  if (letters.empty()) throw SourceError("'" + source + "' cannot be added as a drive");
  return letters.front();
}

char16 LetterOfSource(const std::string& source, const std::string& command) {
  if (IsDriveLetter(source)) {
    const char16 letter = Upper(source[0]);
    if (!KnownLetter(letter)) {
      throw SourceError("there is no drive " + source.substr(0, 1) + ": (`retrievo-cli drives` lists them; " +
                        "give an image with --image PATH)");
    }
    return letter;
  }
  // A SOURCE that is not a letter must exist before anything is added to the drive table.
  struct stat info {};
  if (stat(source.c_str(), &info) != 0) {
    throw SourceError("cannot find '" + source + "' (give a disk image, a block device or a drive letter)");
  }
  auto letters = DrivesOfPath(source);
  // The source is added only when no drive uses it yet, so naming the same path again reuses its
  // drives. The table is read again afterwards to find every drive the addition created.
  if (letters.empty()) {
    AddImage(source, 0);
    letters = DrivesOfPath(source);
  }
  return OnlyVolume(source, letters, command);
}

// The name of a damaged structure's kind in the JSON lines.
const char* StructureName(uint32_t structure) {
  static constexpr const char* kNames[] = {
      "volume",     "boot sector", "FAT",      "directory cluster", "directory entry", "cluster chain", "MFT",
      "MFT record", "attribute",   "run list", "index entry",       "bitmap",          "entry set"};
  // The assertion ties the table to the library's damage kinds, so a new kind fails to compile
  // until it is named here; out-of-range values fall back to "volume".
  static_assert(std::size(kNames) == FSE_DAMAGE_ENTRY_SET + 1);
  return structure < std::size(kNames) ? kNames[structure] : "volume";
}

// One note as a JSON line: where and what as text, and the site's fields.
void PrintDamageJson(VolumeID handle, int32_t index, const std::string& where, const std::string& what) {
  _DamageSite site{};
  site.cbSize = sizeof site;
  // A note whose site cannot be read prints no JSON line, while text mode prints it.
  if (Library().GetDamageNoteSite(handle, index, &site) == 0) return;
  const Row row = {{"damage", where},
                   {"what", what},
                   {"structure", StructureName(site.structure)},
                   NumberField("index", site.index),
                   NumberField("offset", site.offset)};
  std::fprintf(stderr, "%s\n", JsonObject(row).c_str());
}

// Prints the damage notes of a volume (handle 0: of the last failed open), as text or as JSON lines;
// returns how many there were.
int32_t PrintDamageNotes(VolumeID handle, ProgressFormat format) {
  const auto& library = Library();
  const int32_t count = library.GetDamageNoteCount(handle);
  for (int32_t i = 0; i < count; ++i) {
    char16 where[512] = {};
    char16 what[512] = {};
    // Notes the library does not hand out are skipped, but they still count in the returned total.
    if (library.GetDamageNote(handle, i, where, what, 512) == 0) continue;
    if (format == ProgressFormat::Json) {
      PrintDamageJson(handle, i, Utf8(where), Utf8(what));
    } else {
      std::fprintf(stderr, "retrievo-cli: damaged: %s: %s\n", Utf8(where).c_str(), Utf8(what).c_str());
    }
  }
  return count;
}

}  // namespace

std::string DriveName(char16 letter) {
  return std::string(1, static_cast<char>(letter)) + ":";
}

char16 AddImages(const Arguments& args) {
  char16 last = 0;
  // Images are added in command-line order, and the first one that fails throws.
  for (const auto& image : args.Values(kImageOption)) last = AddImageOption(image);
  return last;
}

char16 ResolveSource(const Arguments& args, const std::string* source, const std::string& command) {
  const char16 lastImage = AddImages(args);
  // The images are added before SOURCE is resolved, so SOURCE can name a letter an --image just
  // created.
  if (source != nullptr) return LetterOfSource(*source, command);
  // Without SOURCE exactly one --image must be given. Its path is looked up among the drives, and
  // the letter AddImages returned is used when no drive matches.
  if (const auto images = args.Values(kImageOption); images.size() == 1) {
    const std::string path = HasWantedLetter(images.front()) ? images.front().substr(2) : images.front();
    const auto letters = DrivesOfPath(path);
    return letters.empty() ? lastImage : OnlyVolume(path, letters, command);
  }
  throw UsageError("name the volume to read: an image or device path, a drive letter, or --image PATH");
}

Volume::Volume(char16 letter, bool deepScan, ProgressFormat format) : letter_(letter), format_(format) {
  const auto& library = Library();
  ScanProgress progress(format);
  library.OpenVolume(&result_, letter, &handle_, deepScan ? 1 : 0, 1, 0, &OnScanProgress, &progress);
  progress.bar.Clear();
  const int code = result_.errorcode;
  // A corrupt sector or a Ctrl-C still leaves a usable volume, which Cancelled() and
  // ReportDamage() tell about later. For any other code, the notes of the failed open (handle 0)
  // are printed before throwing.
  if (code != fse::kErrorNone && code != fse::kErrorSectorCorrupt && code != fse::kErrorCancelled) {
    PrintDamageNotes(0, format);
    throw SourceError("drive " + DriveName(letter) + " cannot be scanned: " + ErrorText(code) +
                      (code == fse::kErrorUnsupportedFileSystem
                           ? "; only NTFS, FAT12/16/32 and exFAT volumes can be read"
                           : "; check that the source holds a volume and that you may read it"));
  }
  library.GetBaseEntries(handle_, &root_, &unknown_);
  _DriveDescription description{};
  // Set only when the drive can be described and its file system name is exactly "NTFS".
  ntfs_ = library.DescribeDrive(letter, &description) != 0 &&
          DRIVE_DESCRIPTION_TEXT(description, fileSystemName) == u"NTFS";
}

_EntryDetails Volume::Details(PItemData entry) const {
  _EntryDetails details{};
  details.cbSize = sizeof details;
  // On failure the structure is zeroed again, so callers never see partly filled details, and
  // cbSize is restored.
  if (Library().GetEntryDetails(handle_, entry, &details) == 0) {
    details = {};
    details.cbSize = sizeof details;
  }
  return details;
}

namespace {

struct CarveProgress {
  explicit CarveProgress(ProgressFormat format) : bar(format, "carve") {}
  ProgressBar bar;
  RateMeter rate;
  std::int64_t found = 0;
};

// Carved-file events are only counted. Other events redraw the bar when it is due: 512 MB read of
// 2048 MB shows 25%, with the rate divided by 1048576 for MB/s. Returning 1 after Ctrl-C asks the
// library to stop.
FseBool FSE_CALL OnCarveProgress(int32_t status, const char16* /*data*/, int64_t current, int64_t total, void* user) {
  auto& progress = *static_cast<CarveProgress*>(user);
  if (status == FSE_PROGRESS_CARVED_FILE) {
    ++progress.found;
  } else {
    const int percent = total > 0 ? static_cast<int>(current * 100 / total) : 0;
    if (progress.bar.Due(percent)) {
      progress.bar.Show(std::to_string(progress.found) + " files found", percent,
                        progress.rate.Rate(current) / 1048576.0, "MB/s");
    }
  }
  return Interrupted() ? 1 : 0;
}

}  // namespace

Volume::Volume(char16 letter, const CarveRequest& request, ProgressFormat format) : letter_(letter), format_(format) {
  const auto& library = Library();
  CarveProgress progress(format);
  const std::u16string extensions = Utf16(request.extensions);
  // The flag bits are ORed from the request. extensions must outlive the carve, and it does, since
  // it stays in scope until the constructor returns.
  _CarveOptions options{
      sizeof(_CarveOptions),
      (request.whole ? FSE_CARVE_WHOLE : 0u) | (request.keepUnvalidated ? FSE_CARVE_KEEP_UNVALIDATED : 0u),
      request.minSize, extensions.c_str(), nullptr};
  const int started = library.StartCarve(letter, &options, &OnCarveProgress, &progress, &handle_);
  if (started != fse::kErrorNone) {
    throw SourceError("drive " + DriveName(letter) + " cannot be carved: " + ErrorText(started));
  }
  int code = FSE_CARVE_RUNNING;
  // Polls every 200 ms until the carve leaves the running state; progress arrives through the
  // callback meanwhile.
  while ((code = library.WaitCarve(handle_, 200)) == FSE_CARVE_RUNNING) {
  }
  progress.bar.Clear();
  // The handle is closed here because a throwing constructor never runs the destructor. Zeroing it
  // keeps the handle from being used again.
  if (code != fse::kErrorNone && code != fse::kErrorCancelled) {
    library.CloseVolume(handle_);
    handle_ = 0;
  }
  if (code == fse::kErrorUnsupportedFileSystem) {
    throw SourceError("the free space of drive " + DriveName(letter) +
                      " cannot be read from its file system (none, or one whose free space is not read yet); " +
                      "add --whole to carve every sector of it");
  }
  if (code != fse::kErrorNone && code != fse::kErrorCancelled) {
    throw SourceError("drive " + DriveName(letter) + " cannot be carved: " + ErrorText(code));
  }
  // After a cancelled carve, the interrupt state is resumed so that a further Ctrl-C can stop what
  // is done with the carved files.
  if (code == fse::kErrorCancelled) ResumeAfterInterrupt();
  // The carve's outcome is stored like a scan result, with the number of files found in
  // ideletedfiles, so ScanResult() and Cancelled() work for both constructors.
  result_.errorcode = code;
  result_.ideletedfiles = progress.found;
  library.GetBaseEntries(handle_, &root_, &unknown_);
}

bool Volume::ReportDamage() const {
  const int32_t count = PrintDamageNotes(handle_, format_);
  // A scan that left damaged records out but gave no notes still gets one generic line, and either
  // case returns true.
  if (result_.errorcode == fse::kErrorSectorCorrupt && count == 0) {
    std::fprintf(stderr, "retrievo-cli: damaged: some records of the volume are damaged and were left out\n");
  }
  return count > 0 || result_.errorcode == fse::kErrorSectorCorrupt;
}

Volume::~Volume() {
  // Handle 0 means nothing is open.
  if (handle_ != 0) Library().CloseVolume(handle_);
}

}  // namespace cli
