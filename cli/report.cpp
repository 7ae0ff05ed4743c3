/*
 * Writes the recovery report, a CSV or JSON record of each file written from a volume and the
 * entry it came from, and turns the library's saved-file messages back into volume entries.
 * EntryIndex enumerates the volume once, from the root and the unknown-parent records with streams
 * included, and finds an entry by identity and path. A RecoveryReport is called in order: Begin,
 * then Written, Partial or Failed for each file, then Finish, which closes the file. Every row
 * passes through one RowWriter and is flushed at once. HashSource hashes the whole source through
 * the library with its own progress.
 */
#include "report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bodyfile.h"
#include "entries.h"
#include "fsengine/error_codes.h"
#include "fsengine/filesystemDllLoader.h"
#include "fsengine/sha256.h"
#include "library.h"
#include "text.h"

namespace cli {
namespace {

// Reads one zero-terminated UTF-16 part and leaves data on the first character after its
// terminator. For example, "a\0b\0" yields "a", then "b" on the next call. Every part must be
// terminated.
std::string NextPart(const char16*& data) {
  const char16* start = data;
  while (*data != 0) ++data;
  ++data;
  return Utf8(std::u16string(start, data - 1).c_str());
}

// stoll reads leading digits, so "12x" gives 12. Empty or non-numeric text, and values out of
// range, give the fallback.
std::int64_t NumberOr(const std::string& text, std::int64_t fallback) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

// Recursive and with alternate data streams, so every stream under the folder is a separate entry.
// The entries are appended to what is already there.
void Collect(const Volume& volume, const FolderRef& folder, std::vector<PItemData>& entries) {
  _EnumOptions options = PlainOptions(folder);
  options.bRecurseFolders = 1;
  options.enumalternatedatastreams = 1;
  const Listing listing = Enumerate(volume, options);
  entries.insert(entries.end(), listing.entries.begin(), listing.entries.end());
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// The system's time zone as the C library names it: TZ, or the zone of /etc/localtime.
std::string ZoneName() {
  // A leading ':' in TZ is dropped, so ":UTC" is shown as "UTC".
  if (const char* zone = std::getenv("TZ"); zone != nullptr && zone[0] != 0) return zone[0] == ':' ? zone + 1 : zone;
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
  const std::string text = target.string();
  const std::size_t at = text.find("zoneinfo/");
  // Keeps what follows "zoneinfo/" (9 characters). For example, a link to /usr/share/zoneinfo/UTC
  // gives "UTC". A missing link or a target without that part gives the generic wording.
  return error || at == std::string::npos ? "the system's local time" : text.substr(at + 9);
}

// An empty Number field, which JsonValue writes as null.
Field NoNumber(const char* key) {
  return {key, "", FieldKind::Number};
}

// The CSV report keeps one table: summary lines are rows whose status is "summary", named by path, with
// the value in the detail column (hashes in the sha256 column); the entry's columns stay empty.
Row SummaryRow(const std::string& name, const std::string& value, const std::string& sha256 = {}) {
  // CsvWriter takes its header from the first row only. Summary rows therefore carry the same keys
  // in the same order as FileRow, so that file rows and summary rows share the table's columns.
  Row row{{"status", "summary"}, {"path", name}, {"written_to", ""}, NoNumber("size"), NoNumber("expected_size")};
  for (const char* key : {"quality", "deleted", "id", "id_ex"}) row.push_back(NoNumber(key));
  for (const char* key : {"address", "created", "modified", "accessed", "changed"}) row.push_back({key, ""});
  row.push_back({"sha256", sha256});
  row.push_back({"detail", value});
  return row;
}

std::string Extension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

// What the report says of the entry a file came from; empty (null in JSON) when it is not known. Times
// carry their offset from UTC.
Row RecoveryReport::EntryFields(const _ItemData* entry) const {
  // The same keys as a known entry, all empty, so rows of unknown entries keep every column.
  if (entry == nullptr) {
    Row unknown;
    for (const char* key : {"quality", "deleted", "id", "id_ex"}) unknown.push_back(NoNumber(key));
    for (const char* key : {"address", "created", "modified", "accessed", "changed"}) unknown.push_back({key, ""});
    return unknown;
  }
  _EntryDetails details{};
  // Without a volume the details stay zeroed, so the address and change time come from an empty
  // _EntryDetails.
  if (volume_ != nullptr) details = volume_->Details(const_cast<PItemData>(entry));
  return {NumberField("quality", entry->wQuality),
          BooleanField("deleted", entry->bisDeleted != 0),
          NumberField("id", entry->lEntryID),
          NumberField("id_ex", entry->lEntryIDEx),
          {"address", AddressText(details)},
          {"created", TimeTextWithOffset(entry->lCreateTime)},
          {"modified", TimeTextWithOffset(entry->lModifiedTime)},
          {"accessed", TimeTextWithOffset(entry->lLastReadTime)},
          {"changed", TimeTextWithOffset(details.changeTime)}};
}

Row RecoveryReport::FileRow(const std::string& status, const std::string& volumePath, const std::string& writtenTo,
                            Field size, Field expected, const _ItemData* entry, const std::string& sha256,
                            const std::string& detail) const {
  // Keeps the column order that SummaryRow repeats.
  Row row{{"status", status}, {"path", volumePath}, {"written_to", writtenTo}, std::move(size), std::move(expected)};
  for (Field& field : EntryFields(entry)) row.push_back(std::move(field));
  row.push_back({"sha256", sha256});
  row.push_back({"detail", detail});
  return row;
}

SavedFile ParseSavedFile(const char16* data) {
  SavedFile file;
  file.writtenPath = NextPart(data);
  file.volumePath = NextPart(data);
  // The message's parts come in the order written path, volume path, id, id_ex. An unreadable id
  // becomes 0.
  file.entryId = NumberOr(NextPart(data), 0);
  file.entryIdEx = NumberOr(NextPart(data), 0);
  return file;
}

PartialFile ParsePartialFile(const char16* data) {
  PartialFile partial;
  partial.file = ParseSavedFile(data);
  // ParseSavedFile got a copy of the pointer, so data still points at the first part here. The
  // four saved-file parts are skipped again before the written count, the expected size and the
  // reason.
  for (int i = 0; i < 4; ++i) NextPart(data);
  partial.written = NumberOr(NextPart(data), 0);
  partial.expected = NumberOr(NextPart(data), 0);
  partial.reason = NextPart(data);
  return partial;
}

std::string VolumePathOf(const _ItemData& entry) {
  // The full path if there is one, else the bare name. A named stream is added after a colon, as
  // in "\a\b.txt:zone".
  std::string path = Utf8(entry.strFullPath != nullptr ? entry.strFullPath : entry.strFileName);
  if (entry.strDataStreamName != nullptr && entry.strDataStreamName[0] != 0) {
    path += ":" + Utf8(entry.strDataStreamName);
  }
  return path;
}

EntryIndex::EntryIndex(const Volume& volume) {
  std::vector<PItemData> entries;
  Collect(volume, {volume.Root()->lEntryID, volume.Root()->lEntryIDEx, "\\"}, entries);
  // Records without a known parent are indexed too, because files can be saved from them.
  Collect(volume, {FSE_PARENT_UNKNOWN_FILES, -1, "unknown"}, entries);
  for (const PItemData entry : entries) {
    byId_.emplace(std::make_pair(entry->lEntryID, entry->lEntryIDEx), entry);
    byPath_.emplace(VolumePathOf(*entry), entry);
  }
}

const _ItemData* EntryIndex::Find(const SavedFile& file) const {
  const auto [first, last] = byId_.equal_range({file.entryId, file.entryIdEx});
  const _ItemData* unnamedStream = nullptr;
  for (auto it = first; it != last; ++it) {
    // An entry with the same identity and the same path is taken first. A file with several
    // streams shares one identity, so the path tells them apart.
    if (VolumePathOf(*it->second) == file.volumePath) return it->second;
    const char16* stream = it->second->strDataStreamName;
    // Remembers the first unnamed stream with this identity, for files saved without a path.
    if (unnamedStream == nullptr && (stream == nullptr || stream[0] == 0)) unnamedStream = it->second;
  }
  // Records whose name is lost are saved without a path on the volume: their identity alone finds them.
  if (file.volumePath.empty()) return unnamedStream;
  // When no entry with this identity has the path, the path alone decides. The result is nullptr
  // if it is not indexed either.
  return FindByPath(file.volumePath);
}

const _ItemData* EntryIndex::FindByPath(const std::string& volumePath) const {
  const auto it = byPath_.find(volumePath);
  return it == byPath_.end() ? nullptr : it->second;
}

void RecoveryReport::CheckName(const std::string& path) {
  const std::string extension = Extension(path);
  // Extension lowercases, so "Report.JSON" is accepted too.
  if (extension != ".csv" && extension != ".json") throw UsageError("--report writes FILE.csv or FILE.json");
}

RecoveryReport::RecoveryReport(const std::string& path) : path_(path), json_(Extension(path) == ".json") {
  // Runs before fopen, so a wrong name is refused before any file is created.
  CheckName(path);
  out_ = std::fopen(path.c_str(), "w");
  if (out_ == nullptr) throw UsageError("cannot create the report " + path + ": " + std::strerror(errno));
  // The table keys stay empty because only csv or json is ever asked for here.
  rows_ = MakeRowWriter(json_ ? "json" : "csv", {}, {}, out_);
}

RecoveryReport::~RecoveryReport() {
  // Finish already closed the file and set out_ to null, so it is never closed twice.
  if (out_ != nullptr) std::fclose(out_);
}

void RecoveryReport::Begin(const _DriveDescription& drive, const std::string& destination) {
  const Row head{{"source", Utf8(DRIVE_DESCRIPTION_TEXT(drive, sourcePath).c_str())},
                 {"volume", DriveName(drive.letter)},
                 NumberField("partition_offset", drive.partitionOffset),
                 NumberField("partition_length", drive.partitionLength),
                 {"destination", destination},
                 {"started", UtcNow()},
                 {"times", "file times are local wall-clock time with their offset from UTC (" + ZoneName() + ")"}};
  if (json_) {
    // The JSON report is one object. Its "files" array is opened by the first Write and closed by
    // rows_->Finish, and Finish then adds "summary" and the closing brace.
    std::fprintf(out_, "{\"recovery\": %s,\n\"files\": ", JsonObject(head).c_str());
    return;
  }
  // In CSV each field of the head becomes one summary row, and the first of them also writes the
  // header line.
  for (const auto& field : head) WriteRow(SummaryRow(field.key, field.text));
}

void RecoveryReport::WriteRow(const Row& row) {
  rows_->Write(row);
  // Flushed after every row, so the report on disk holds every row so far even if the program ends
  // during the recovery.
  std::fflush(out_);
}

void RecoveryReport::Written(const SavedFile& file, const _ItemData* entry, std::int64_t bytes) {
  // A file saved without a path on the volume takes the path of its entry.
  const std::string volumePath = file.volumePath.empty() && entry != nullptr ? VolumePathOf(*entry) : file.volumePath;
  // A complete file has equal size and expected_size. Its SHA-256 is taken from the file as
  // written at the destination.
  WriteRow(FileRow("written", volumePath, file.writtenPath, NumberField("size", bytes),
                   NumberField("expected_size", bytes), entry, fse::Sha256OfFile(file.writtenPath), ""));
}

void RecoveryReport::Partial(const PartialFile& partial, const _ItemData* entry) {
  const SavedFile& file = partial.file;
  const std::string volumePath = file.volumePath.empty() && entry != nullptr ? VolumePathOf(*entry) : file.volumePath;
  // An empty written path means the partial file was removed, so the row gets size 0 and no hash.
  // For example, 100 of 400 bytes written gives "bytes 100 to 400 are missing: …".
  const bool kept = !file.writtenPath.empty();
  std::string detail = "bytes " + std::to_string(partial.written) + " to " + std::to_string(partial.expected) +
                       " are missing: " + partial.reason;
  if (!kept) detail += " (the part written was removed)";
  WriteRow(FileRow("partial", volumePath, file.writtenPath, NumberField("size", kept ? partial.written : 0),
                   NumberField("expected_size", partial.expected), entry,
                   kept ? fse::Sha256OfFile(file.writtenPath) : "", detail));
}

void RecoveryReport::Failed(const std::string& volumePath, const std::string& reason, const _ItemData* entry) {
  // The expected size is the entry's stream size, or null when the entry is unknown.
  const Field expected =
      entry != nullptr ? NumberField("expected_size", entry->lStreamDataSize) : NoNumber("expected_size");
  WriteRow(FileRow("failed", volumePath, "", NumberField("size", 0), expected, entry, "", reason));
}

namespace {

// What the image stored when it was made, beside what was read from it now: "verified" only when every
// stored hash equals its own and the whole image could be read.
void AddStoredHashes(const SourceHash& source, Row& totals) {
  totals.push_back({"source_kind", source.kind});
  if (source.unreadBytes > 0) totals.push_back(NumberField("source_unread_bytes", source.unreadBytes));
  if (source.storedMd5.empty() && source.storedSha1.empty()) return;
  // Starts false when any byte was unread. For example, matching stored hashes with 5 unread bytes
  // still give "differs".
  bool same = source.unreadBytes == 0;
  if (!source.storedMd5.empty()) {
    totals.push_back({"source_md5_stored", source.storedMd5});
    totals.push_back({"source_md5_read", source.md5});
    same = same && source.storedMd5 == source.md5;
  }
  if (!source.storedSha1.empty()) {
    totals.push_back({"source_sha1_stored", source.storedSha1});
    totals.push_back({"source_sha1_read", source.sha1});
    same = same && source.storedSha1 == source.sha1;
  }
  totals.push_back({"stored_hashes", same ? "verified" : "differs"});
}

}  // namespace

void RecoveryReport::Finish(const ReportSummary& summary) {
  Row totals{{"finished", UtcNow()},
             NumberField("files_written", summary.files),
             NumberField("bytes_written", summary.bytes),
             NumberField("files_partial", summary.partialFiles),
             NumberField("bytes_partial", summary.partialBytes),
             NumberField("failed", static_cast<long long>(summary.failures)),
             BooleanField("stopped", summary.stopped)};
  // The source fields are written only when a hash was taken before the recovery.
  if (!summary.sourceHashBefore.empty()) {
    totals.push_back({"source_sha256_before", summary.sourceHashBefore});
    totals.push_back({"source_sha256_after", summary.sourceHashAfter});
    totals.push_back(BooleanField("source_unchanged", summary.sourceHashBefore == summary.sourceHashAfter));
    AddStoredHashes(summary.source, totals);
  }
  if (json_) {
    rows_->Finish();
    std::fprintf(out_, ",\n\"summary\": %s}\n", JsonObject(totals).c_str());
  } else {
    for (const auto& field : totals) {
      // In CSV the hashes go into the sha256 column and every other total into detail.
      const bool hash = field.key.starts_with("source_sha") || field.key.starts_with("source_md5");
      WriteRow(SummaryRow(field.key, hash ? "" : field.text, hash ? field.text : ""));
    }
  }
  // The stream's error flag is read before fclose. out_ is cleared before the throw, so the
  // destructor never closes the file again.
  const bool failed = std::ferror(out_) != 0;
  const bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (failed || !closed) throw SourceError("the report " + path_ + " could not be written completely");
}

namespace {

struct HashProgress {
  ProgressBar bar;
  RateMeter rate;
  std::string label;
};

FseBool FSE_CALL OnHashProgress(int32_t /*status*/, const char16* /*data*/, int64_t done, int64_t total,
                                void* userData) {
  auto& progress = *static_cast<HashProgress*>(userData);
  // Integer percentage, so 1 of 3 gives 33. A total of 0 gives 0.
  const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
  // Due is checked first so the rate is only computed when a line will be drawn.
  if (progress.bar.Due(percent))
    progress.bar.Show(progress.label, percent, progress.rate.Rate(done) / 1048576.0, "MB/s");
  return Interrupted() ? 1 : 0;
}

}  // namespace

SourceHash HashSource(char16 letter, const std::string& path, ProgressFormat format) {
  // The bar's label is the source path.
  HashProgress progress{ProgressBar(format, "hash-source"), RateMeter(), path};
  _SourceHashes hashes{};
  const int code = Library().HashDriveSource(letter, &hashes, OnHashProgress, &progress);
  // The bar is cleared before any return or throw, so the next message starts on a clean line.
  progress.bar.Clear();
  // A cancelled or interrupted hash gives an empty SourceHash instead of an error.
  if (code == fse::kErrorCancelled || Interrupted()) return {};
  if (code != fse::kErrorNone) throw SourceError("cannot read " + path + " to hash it");
  SourceHash result{hashes.sha256,    hashes.kind,       hashes.md5,        hashes.sha1,
                    hashes.storedMd5, hashes.storedSha1, hashes.unreadBytes};
  return result;
}

}  // namespace cli
