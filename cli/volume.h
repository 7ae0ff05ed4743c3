// One scanned volume for the length of a command: the source resolved to a drive letter, opened and
// scanned through the library, closed again at the end.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"
#include "carve_request.h"
#include "fsengine/error_codes.h"
#include "fsengine/fsengine_api.h"
#include "progress.h"

namespace cli {

// Options every command that reads a volume accepts.
inline const char* const kImageOption = "--image";

// Adds every --image of the command line to the drive table; the letter of the last one, 0 for none.
char16 AddImages(const Arguments& args);

// Adds every --image of the command line to the drive table and resolves SOURCE (an image or device
// path, or a drive letter "E:" / "E") to a letter. SOURCE may be left out when exactly one --image
// was given. Throws UsageError or SourceError; a message that suggests a command line names command.
char16 ResolveSource(const Arguments& args, const std::string* source, const std::string& command);

class Volume {
 public:
  // Opens and scans the drive, with a progress bar. Throws SourceError when the volume cannot be
  // used; a scan stopped by Ctrl-C leaves Cancelled() set.
  Volume(char16 letter, bool deepScan, ProgressFormat progress = ProgressFormat::Terminal);
  // Carves the drive (its free clusters, or every sector with request.whole), with a progress bar; the
  // carved files are the volume's entries. Ctrl-C stops the carve and keeps what it found (Cancelled()
  // set); a further Ctrl-C stops what is then done with those files.
  Volume(char16 letter, const CarveRequest& request, ProgressFormat progress = ProgressFormat::Terminal);
  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;
  ~Volume();

  [[nodiscard]] VolumeID Handle() const { return handle_; }
  [[nodiscard]] char16 Letter() const { return letter_; }
  [[nodiscard]] const _EnumResult& ScanResult() const { return result_; }
  [[nodiscard]] bool Cancelled() const { return result_.errorcode == fse::kErrorCancelled; }
  [[nodiscard]] PItemData Root() const { return root_; }
  [[nodiscard]] PItemData UnknownFiles() const { return unknown_; }
  [[nodiscard]] bool IsNtfs() const { return ntfs_; }
  // What GetEntryDetails gives of an entry of this volume (zeroed when it gives nothing).
  [[nodiscard]] _EntryDetails Details(PItemData entry) const;
  // Tells on standard error what damage the scan and the reads since met ("damaged: WHERE: WHAT", or with
  // --progress json one JSON object per note with its site's fields); true when there was any, or when
  // the scan left damaged records out.
  bool ReportDamage() const;

 private:
  char16 letter_;
  ProgressFormat format_;
  VolumeID handle_ = 0;
  _EnumResult result_{};
  PItemData root_ = nullptr;
  PItemData unknown_ = nullptr;
  bool ntfs_ = false;
};

// The drive letter as text: "E:".
[[nodiscard]] std::string DriveName(char16 letter);

}  // namespace cli
