// The report of a recovery (recover --report FILE): every file written and every failure with the
// entry it came from and the SHA-256 of the bytes written, then a summary; CSV or JSON by the file's
// extension. With --hash-source the summary also holds the source's SHA-256 before and after.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fsengine/fileSystemDLLHeader.h"
#include "output.h"
#include "progress.h"
#include "volume.h"

namespace cli {

// What the library says about a file it wrote (progress status 3).
struct SavedFile {
  std::string writtenPath;
  std::string volumePath;
  std::int64_t entryId = 0;
  std::int64_t entryIdEx = 0;
};
[[nodiscard]] SavedFile ParseSavedFile(const char16* data);

// What the library says about a file written only in part (progress status 4): what was written and
// where it was kept (writtenPath empty: removed), how much of it and why not all.
struct PartialFile {
  SavedFile file;
  std::int64_t written = 0;
  std::int64_t expected = 0;
  std::string reason;
};
[[nodiscard]] PartialFile ParsePartialFile(const char16* data);

// Every entry of a scanned volume with its streams, found by identity or by path on the volume.
class EntryIndex {
 public:
  explicit EntryIndex(const Volume& volume);
  // The entry (or stream) written from that path; nullptr when the enumeration did not hand it out.
  [[nodiscard]] const _ItemData* Find(const SavedFile& file) const;
  [[nodiscard]] const _ItemData* FindByPath(const std::string& volumePath) const;

 private:
  std::multimap<std::pair<std::int64_t, std::int64_t>, PItemData> byId_;
  std::multimap<std::string, PItemData> byPath_;
};

// The path on the volume as the library names a saved entry: "E:\docs\a.txt" or "...:stream".
[[nodiscard]] std::string VolumePathOf(const _ItemData& entry);

// The source's media data as hashed through the library, with what an image stored (EWF).
struct SourceHash {
  std::string sha256;  // empty when stopped with Ctrl-C
  std::string kind;
  std::string md5;
  std::string sha1;
  std::string storedMd5;
  std::string storedSha1;
  std::int64_t unreadBytes = 0;
};

struct ReportSummary {
  std::int64_t files = 0;  // written whole
  std::int64_t bytes = 0;
  std::int64_t partialFiles = 0;  // written in part (kept or removed)
  std::int64_t partialBytes = 0;  // bytes of the partial files kept on disk
  std::size_t failures = 0;
  bool stopped = false;
  std::string sourceHashBefore;  // empty without --hash-source
  std::string sourceHashAfter;
  SourceHash source;  // the first read's details
};

class RecoveryReport {
 public:
  // Creates FILE (.csv or .json); throws UsageError for another extension or when it cannot be written.
  explicit RecoveryReport(const std::string& path);
  // Throws UsageError unless path names a .csv or .json file: checked before anything is created.
  static void CheckName(const std::string& path);
  RecoveryReport(const RecoveryReport&) = delete;
  RecoveryReport& operator=(const RecoveryReport&) = delete;
  ~RecoveryReport();

  // Where the files come from and go to; written before the first file.
  void Begin(const _DriveDescription& drive, const std::string& destination);
  // The scanned volume, for the details of the entries the rows name (change time, address).
  void SetVolume(const Volume* volume) { volume_ = volume; }
  // Hashes the file as it lies in the destination now.
  void Written(const SavedFile& file, const _ItemData* entry, std::int64_t bytes);
  // Hashes what was kept of the file (nothing when it was removed).
  void Partial(const PartialFile& partial, const _ItemData* entry);
  void Failed(const std::string& volumePath, const std::string& reason, const _ItemData* entry);
  // Ends the report; throws SourceError when it could not be written completely.
  void Finish(const ReportSummary& summary);

 private:
  void WriteRow(const Row& row);

  [[nodiscard]] Row EntryFields(const _ItemData* entry) const;
  [[nodiscard]] Row FileRow(const std::string& status, const std::string& volumePath, const std::string& writtenTo,
                            Field size, Field expected, const _ItemData* entry, const std::string& sha256,
                            const std::string& detail) const;

  std::string path_;
  const Volume* volume_ = nullptr;
  bool json_;
  std::FILE* out_;
  std::unique_ptr<RowWriter> rows_;
};

// Hashes the whole source of the drive (the device, image file, or the disk an image container holds),
// with progress labelled path. Throws SourceError when it cannot be read.
[[nodiscard]] SourceHash HashSource(char16 letter, const std::string& path, ProgressFormat format);

}  // namespace cli
