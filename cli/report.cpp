#include "report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "entries.h"
#include "fsengine/sha256.h"
#include "text.h"

namespace cli {
namespace {

constexpr std::size_t kHashChunk = 1 << 20;

std::string NextPart(const char16*& data) {
  const char16* start = data;
  while (*data != 0) ++data;
  ++data;
  return Utf8(std::u16string(start, data - 1).c_str());
}

std::int64_t NumberOr(const std::string& text, std::int64_t fallback) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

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

Field NoNumber(const char* key) {
  return {key, "", FieldKind::Number};
}

// What the report says of the entry a file came from; empty (null in JSON) when it is not known.
Row EntryFields(const _ItemData* entry) {
  if (entry == nullptr) {
    Row unknown;
    for (const char* key : {"quality", "deleted", "id", "id_ex"}) unknown.push_back(NoNumber(key));
    for (const char* key : {"created", "modified", "accessed"}) unknown.push_back({key, ""});
    return unknown;
  }
  return {NumberField("quality", entry->wQuality),     BooleanField("deleted", entry->bisDeleted != 0),
          NumberField("id", entry->lEntryID),          NumberField("id_ex", entry->lEntryIDEx),
          {"created", TimeText(entry->lCreateTime)},   {"modified", TimeText(entry->lModifiedTime)},
          {"accessed", TimeText(entry->lLastReadTime)}};
}

Row FileRow(const std::string& status, const std::string& volumePath, const std::string& writtenTo, Field size,
            const _ItemData* entry, const std::string& sha256, const std::string& detail) {
  Row row{{"status", status}, {"path", volumePath}, {"written_to", writtenTo}, std::move(size)};
  for (Field& field : EntryFields(entry)) row.push_back(std::move(field));
  row.push_back({"sha256", sha256});
  row.push_back({"detail", detail});
  return row;
}

// The CSV report keeps one table: summary lines are rows whose status is "summary", named by path.
Row SummaryRow(const std::string& name, const std::string& value, const std::string& sha256 = {}) {
  return FileRow("summary", name, "", NoNumber("size"), nullptr, sha256, value);
}

std::string Extension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

SavedFile ParseSavedFile(const char16* data) {
  SavedFile file;
  file.writtenPath = NextPart(data);
  file.volumePath = NextPart(data);
  file.entryId = NumberOr(NextPart(data), 0);
  file.entryIdEx = NumberOr(NextPart(data), 0);
  return file;
}

std::string VolumePathOf(const _ItemData& entry) {
  std::string path = Utf8(entry.strFullPath != nullptr ? entry.strFullPath : entry.strFileName);
  if (entry.strDataStreamName != nullptr && entry.strDataStreamName[0] != 0) {
    path += ":" + Utf8(entry.strDataStreamName);
  }
  return path;
}

EntryIndex::EntryIndex(const Volume& volume) {
  std::vector<PItemData> entries;
  Collect(volume, {volume.Root()->lEntryID, volume.Root()->lEntryIDEx, "\\"}, entries);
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
    if (VolumePathOf(*it->second) == file.volumePath) return it->second;
    const char16* stream = it->second->strDataStreamName;
    if (unnamedStream == nullptr && (stream == nullptr || stream[0] == 0)) unnamedStream = it->second;
  }
  // Records whose name is lost are saved without a path on the volume: their identity alone finds them.
  if (file.volumePath.empty()) return unnamedStream;
  return FindByPath(file.volumePath);
}

const _ItemData* EntryIndex::FindByPath(const std::string& volumePath) const {
  const auto it = byPath_.find(volumePath);
  return it == byPath_.end() ? nullptr : it->second;
}

RecoveryReport::RecoveryReport(const std::string& path) : path_(path), json_(Extension(path) == ".json") {
  if (!json_ && Extension(path) != ".csv") throw UsageError("--report writes FILE.csv or FILE.json");
  out_ = std::fopen(path.c_str(), "w");
  if (out_ == nullptr) throw UsageError("cannot create the report " + path + ": " + std::strerror(errno));
  rows_ = MakeRowWriter(json_ ? "json" : "csv", {}, {}, out_);
}

RecoveryReport::~RecoveryReport() {
  if (out_ != nullptr) std::fclose(out_);
}

void RecoveryReport::Begin(const std::string& source, const std::string& drive, const std::string& destination) {
  const Row head{{"source", source}, {"volume", drive}, {"destination", destination}, {"started", UtcNow()}};
  if (json_) {
    std::fprintf(out_, "{\"recovery\": %s,\n\"files\": ", JsonObject(head).c_str());
    return;
  }
  for (const auto& field : head) WriteRow(SummaryRow(field.key, field.text));
}

void RecoveryReport::WriteRow(const Row& row) {
  rows_->Write(row);
  std::fflush(out_);
}

void RecoveryReport::Written(const SavedFile& file, const _ItemData* entry, std::int64_t bytes) {
  const std::string volumePath = file.volumePath.empty() && entry != nullptr ? VolumePathOf(*entry) : file.volumePath;
  WriteRow(FileRow("written", volumePath, file.writtenPath, NumberField("size", bytes), entry,
                   fse::Sha256OfFile(file.writtenPath), ""));
}

void RecoveryReport::Failed(const std::string& volumePath, const std::string& reason, const _ItemData* entry) {
  const Field size = entry != nullptr ? NumberField("size", entry->lStreamDataSize) : NoNumber("size");
  WriteRow(FileRow("failed", volumePath, "", size, entry, "", reason));
}

void RecoveryReport::Finish(const ReportSummary& summary) {
  Row totals{{"finished", UtcNow()},
             NumberField("files_written", summary.files),
             NumberField("bytes_written", summary.bytes),
             NumberField("failed", static_cast<long long>(summary.failures)),
             BooleanField("stopped", summary.stopped)};
  if (!summary.sourceHashBefore.empty()) {
    totals.push_back({"source_sha256_before", summary.sourceHashBefore});
    totals.push_back({"source_sha256_after", summary.sourceHashAfter});
    totals.push_back(BooleanField("source_unchanged", summary.sourceHashBefore == summary.sourceHashAfter));
  }
  if (json_) {
    rows_->Finish();
    std::fprintf(out_, ",\n\"summary\": %s}\n", JsonObject(totals).c_str());
  } else {
    for (const auto& field : totals) {
      const bool hash = field.key.starts_with("source_sha256");
      WriteRow(SummaryRow(field.key, hash ? "" : field.text, hash ? field.text : ""));
    }
  }
  const bool failed = std::ferror(out_) != 0;
  const bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (failed || !closed) throw SourceError("the report " + path_ + " could not be written completely");
}

std::string HashSource(const std::string& path, ProgressFormat format) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw SourceError("cannot read " + path + " to hash it: " + std::strerror(errno));
  ProgressBar bar(format, "hash-source");
  RateMeter rate;
  const off_t size = lseek(fd, 0, SEEK_END);
  lseek(fd, 0, SEEK_SET);
  fse::Sha256 hash;
  std::vector<std::uint8_t> chunk(kHashChunk);
  std::int64_t done = 0;
  ssize_t got = 0;
  while (!Interrupted() && (got = read(fd, chunk.data(), chunk.size())) > 0) {
    hash.Update({chunk.data(), static_cast<std::size_t>(got)});
    done += got;
    const int percent = size > 0 ? static_cast<int>(done * 100 / size) : 0;
    if (bar.Due(percent)) bar.Show(path, percent, rate.Rate(done) / 1048576.0, "MB/s");
  }
  const int readError = got < 0 ? errno : 0;
  close(fd);
  bar.Clear();
  if (readError != 0) throw SourceError("cannot read " + path + " to hash it: " + std::strerror(readError));
  return Interrupted() ? std::string() : hash.HexDigest();
}

}  // namespace cli
