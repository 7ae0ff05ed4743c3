// retrievo-cli for forensic work: the recovery report with its hashes, the body file that `mactime`
// reads, and progress as JSON lines.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The value of a summary row of a CSV report (hashes stand in the sha256 column).
std::string SummaryValue(const std::vector<clitest::CsvRow>& rows, const std::string& name) {
  for (const auto& row : rows) {
    if (row.at("status") == "summary" && row.at("path") == name) {
      return row.at("sha256").empty() ? row.at("detail") : row.at("sha256");
    }
  }
  return "(missing)";
}

// Sets a time zone for this process and the programs it starts; restores the old one at the end.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
  }
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> old_;
};

// Every file written is in the report with the entry it came from, and its hash is that of the bytes on
// disk; the source's hashes before and after are those of the untouched image.
TEST(CliReport, CsvReportMatchesTheFilesWrittenAndTheListing) {
  for (const std::string fixture : {"ntfs-basic", "fat32-basic"}) {
    REQUIRE_FIXTURE(image, fixture);
    const auto folder = testsupport::ScratchDir("cli-report-csv-" + fixture);
    const auto out = folder / "out";
    const auto run = RunCli({"recover", image.string(), "--all-deleted", "--to", out.string(), "--report",
                             (folder / "report.csv").string(), "--hash-source"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::map<std::string, clitest::CsvRow> listed;
    const auto listing = RunCli({"ls", image.string(), "-r", "--all", "--streams", "--format", "csv"});
    for (const auto& row : clitest::ParseCsv(listing.out)) listed[row.at("path") + "#" + row.at("id")] = row;

    const auto rows = clitest::ParseCsv(ReadText(folder / "report.csv"));
    int written = 0;
    for (const auto& row : rows) {
      if (row.at("status") != "written") continue;
      ++written;
      const std::string& file = row.at("written_to");
      EXPECT_EQ(row.at("sha256"), testsupport::Sha256OfFile(file)) << file;
      EXPECT_EQ(row.at("size"), std::to_string(fs::file_size(file))) << file;
      EXPECT_EQ(row.at("deleted"), "yes") << file;
      if (row.at("path").starts_with("Unknown File")) continue;  // nameless records are not listed by path
      const auto entry = listed.find(row.at("path") + "#" + row.at("id"));
      ASSERT_NE(entry, listed.end()) << fixture << ": " << row.at("path") << " id " << row.at("id");
      EXPECT_EQ(row.at("quality"), entry->second.at("quality")) << row.at("path");
      // The report gives the listing's local times with their offset from UTC.
      for (const std::string column : {"modified", "created", "accessed", "changed"}) {
        std::string listedTime = entry->second.at(column);
        if (!listedTime.empty()) listedTime[10] = 'T';
        EXPECT_EQ(row.at(column).substr(0, 19), listedTime) << row.at("path") << " " << column;
        if (!listedTime.empty()) {
          EXPECT_EQ(row.at(column).size(), 25u) << row.at(column);
        }
      }
      EXPECT_EQ(row.at("address"), entry->second.at("address")) << row.at("path");
      EXPECT_EQ(row.at("id_ex"), entry->second.at("id_ex")) << row.at("path");
    }
    std::size_t filesOnDisk = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) filesOnDisk += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(static_cast<std::size_t>(written), filesOnDisk) << fixture;
    EXPECT_EQ(SummaryValue(rows, "files_written"), std::to_string(written));
    EXPECT_EQ(SummaryValue(rows, "failed"), "0");
    const std::string imageHash = testsupport::Sha256OfFile(image);
    EXPECT_EQ(SummaryValue(rows, "source_sha256_before"), imageHash);
    EXPECT_EQ(SummaryValue(rows, "source_sha256_after"), imageHash);
    EXPECT_EQ(SummaryValue(rows, "source_unchanged"), "yes");
  }
}

// An image cut short (as a copy of a failing disk can be): files wholly past the end fail, the one the
// cut runs through is partial, and the report's rows and summary say exactly what lies on disk.
TEST(CliReport, SummaryEqualsWhatIsOnDiskWhenTheImageIsCutShort) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto folder = testsupport::ScratchDir("cli-report-cut");
  const auto cut = folder / "cut.img";
  fs::copy_file(image, cut);
  fs::resize_file(cut, 2590 * 4096 + 1000);  // inside photos/img_0002.raw, before the frag/ files
  for (const bool discard : {false, true}) {
    const auto out = folder / (discard ? "out-discard" : "out-keep");
    const auto report = folder / (discard ? "discard.csv" : "keep.csv");
    std::vector<std::string> args{"recover",    cut.string(), "--all-deleted", "--to",
                                  out.string(), "--report",   report.string()};
    if (discard) args.push_back("--discard-partial");
    const auto run = RunCli(args);
    EXPECT_EQ(run.exitCode, 3) << run.err;

    std::map<std::string, int> statuses;
    std::set<std::string> listed;
    std::int64_t writtenBytes = 0;
    for (const auto& row : clitest::ParseCsv(ReadText(report))) {
      const std::string& status = row.at("status");
      if (status == "summary") continue;
      ++statuses[status];
      const std::string& file = row.at("written_to");
      EXPECT_EQ(run.out.find("wrote " + file + " ("),
                status == "written" ? run.out.find("wrote " + file + " (") : std::string::npos)
          << status << " " << row.at("path");
      if (file.empty()) {
        EXPECT_NE(status, "written") << row.at("path");
        EXPECT_TRUE(status == "failed" || discard) << row.at("path");
        continue;
      }
      listed.insert(file);
      EXPECT_TRUE(fs::path(file).is_absolute()) << file;
      EXPECT_EQ(file.ends_with(".partial"), status == "partial") << file;
      EXPECT_EQ(row.at("sha256"), testsupport::Sha256OfFile(file)) << file;
      EXPECT_EQ(row.at("size"), std::to_string(fs::file_size(file))) << file;
      if (status == "written") {
        EXPECT_EQ(row.at("size"), row.at("expected_size")) << file;
        writtenBytes += std::stoll(row.at("size"));
      } else {
        EXPECT_LT(std::stoll(row.at("size")), std::stoll(row.at("expected_size"))) << file;
      }
    }
    EXPECT_GT(statuses["written"], 0);
    EXPECT_GE(statuses["partial"], 1);
    EXPECT_GT(statuses["failed"], 0);

    std::set<std::string> onDisk;
    std::int64_t wholeBytes = 0, partialBytes = 0, partialFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
      if (!entry.is_regular_file()) continue;
      onDisk.insert(entry.path().string());
      const bool partial = entry.path().string().ends_with(".partial");
      (partial ? partialBytes : wholeBytes) += static_cast<std::int64_t>(entry.file_size());
      partialFiles += partial ? 1 : 0;
    }
    EXPECT_EQ(onDisk, listed);
    EXPECT_EQ(wholeBytes, writtenBytes);
    const auto rows = clitest::ParseCsv(ReadText(report));
    EXPECT_EQ(SummaryValue(rows, "files_written"), std::to_string(onDisk.size() - partialFiles));
    EXPECT_EQ(SummaryValue(rows, "bytes_written"), std::to_string(wholeBytes));
    EXPECT_EQ(SummaryValue(rows, "files_partial"), std::to_string(statuses["partial"]));
    EXPECT_EQ(SummaryValue(rows, "bytes_partial"), std::to_string(partialBytes));
    EXPECT_EQ(partialFiles, discard ? 0 : statuses["partial"]);
    EXPECT_EQ(SummaryValue(rows, "failed"), std::to_string(statuses["failed"]));
    EXPECT_NE(run.out.find(std::to_string(onDisk.size() - partialFiles) + " files written (" +
                           std::to_string(wholeBytes) + " bytes)"),
              std::string::npos)
        << run.out;
  }
}

// The JSON report is one document (checked by Python's parser) with failures in it: the image ends
// before the data of docs/letter.txt, whose resident stream is still written.
TEST(CliReport, JsonReportHoldsFailuresAndParses) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  if (!testsupport::HaveTool("python3")) GTEST_SKIP() << "python3 is needed to read the JSON report";
  const auto folder = testsupport::ScratchDir("cli-report-json");
  const auto cut = folder / "cut.img";
  fs::copy_file(image, cut);
  fs::resize_file(cut, std::uintmax_t{2560} * 4096);
  const auto report = folder / "report.json";
  const auto run = RunCli({"recover", cut.string(), "docs/notes.txt", "docs/letter.txt", "--to",
                           (folder / "out").string(), "--report", report.string()});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  const auto check = testsupport::RunCommand(
      {"python3", "-c",
       "import json, sys\n"
       "d = json.load(open(sys.argv[1]))\n"
       "print(d['recovery']['volume'], d['summary']['failed'], d['summary']['files_written'])\n"
       "for f in d['files']: print(f['status'], f['path'], f['id'], f['deleted'], f['detail'] != '')\n",
       report.string()});
  ASSERT_EQ(check.exitCode, 0) << ReadText(report);
  EXPECT_EQ(check.output,
            "C: 1 2\n"
            "written C:\\docs\\notes.txt 68 True False\n"
            "failed C:\\docs\\letter.txt 69 True True\n"
            "written C:\\docs\\letter.txt:Zone.Identifier 69 True False\n");
}

// A destination that cannot be made is one error naming the cause, before anything is scanned.
TEST(CliRecover, DestinationThatCannotBeMadeIsOneErrorWithItsCause) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto folder = testsupport::ScratchDir("cli-destination-blocked");
  std::ofstream(folder / "a-file") << "x";
  const auto readOnly = folder / "read-only";
  fs::create_directories(readOnly);
  const bool mounted = mount("tmpfs", readOnly.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
  struct Case {
    fs::path destination;
    std::string cause;
  };
  std::vector<Case> cases{{folder / "a-file" / "sub", "Not a directory"}};
  if (mounted) cases.push_back({readOnly / "out", "Read-only file system"});
  for (const Case& c : cases) {
    const auto run = RunCli({"recover", image.string(), "--all-deleted", "--to", c.destination.string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("cannot create the destination folder " + c.destination.string() + ": " + c.cause),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
  if (mounted) umount(readOnly.c_str());
  if (!mounted) GTEST_SKIP() << "a read-only file system needs root to mount; only the blocked path was tried";
}

// Times in the body file are UTC whatever the local zone: they equal The Sleuth Kit's for every deleted
// file, and `mactime` turns them into a timeline.
TEST(CliBodyFile, TimesEqualThePeersAndMactimeReadsIt) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  if (!testsupport::HaveTool("fls") || !testsupport::HaveTool("mactime")) GTEST_SKIP() << "needs The Sleuth Kit";
  const TimeZone berlin("Europe/Berlin");
  const auto run = RunCli({"ls", image.string(), "--deleted", "-r", "--streams", "--format", "bodyfile"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, std::vector<std::string>> ours;
  for (const auto& line : Split(run.out, '\n')) {
    auto fields = Split(line, '|');
    ASSERT_EQ(fields.size(), 11u) << line;
    std::replace(fields[1].begin(), fields[1].end(), '\\', '/');
    ours[fields[1]] = fields;
  }
  // fls: one line per attribute; the $DATA ones (type 128) carry the file's times.
  const auto peer = testsupport::RunCommand({"fls", "-r", "-d", "-m", "C:", image.string()});
  int compared = 0;
  for (const auto& line : Split(peer.output, '\n')) {
    const auto fields = Split(line, '|');
    if (fields.size() != 11 || fields[2].find("-128-") == std::string::npos) continue;
    const auto it = ours.find(fields[1]);
    ASSERT_NE(it, ours.end()) << "not in our body file: " << fields[1];
    ++compared;
    EXPECT_EQ(it->second[6], fields[6]) << fields[1] << " size";
    EXPECT_EQ(it->second[7], fields[7]) << fields[1] << " atime";
    EXPECT_EQ(it->second[8], fields[8]) << fields[1] << " mtime";
    EXPECT_EQ(it->second[10], fields[10]) << fields[1] << " crtime";
  }
  EXPECT_GT(compared, 5);

  const auto body = testsupport::ScratchDir("cli-bodyfile") / "body.txt";
  std::ofstream(body) << run.out;
  const auto timeline = testsupport::RunCommand({"mactime", "-b", body.string(), "-z", "UTC", "-d"});
  ASSERT_EQ(timeline.exitCode, 0);
  EXPECT_NE(timeline.output.find("Mon May 01 2023 13:00:00,300,ma..,-/rrwxrwxrwx,0,0,68-128-2,"
                                 "\"C:\\docs\\notes.txt (deleted)\""),
            std::string::npos)
      << timeline.output;
}

// Each line on standard error is one JSON object of a named operation. A scan reports both its phases on
// either file system, a save one percentage over all its items; each only grows, ends at 100 and comes
// with a real rate.
TEST(CliProgress, JsonLinesForScansAndSaves) {
  for (const std::string fixture : {"ntfs-basic", "fat16-basic"}) {
    REQUIRE_FIXTURE(image, fixture);
    const auto out = testsupport::ScratchDir("cli-progress-json-" + fixture);
    const auto run = RunCli({"recover", image.string(), "--all-deleted", "--to", out.string(), "--progress", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::regex line(R"re(\{"operation": "(scan|save)", "percent": (\d+), "label": "(.*)", "rate": ([0-9.]+), )re"
                          R"re("unit": "(MB/s|steps/s)"\})re");
    std::map<std::string, int> lastPercent;
    std::map<std::string, double> fastest;
    std::set<std::string> scanLabels;
    for (const auto& text : Split(run.err, '\n')) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(text, match, line)) << text;
      const int percent = std::stoi(match[2]);
      EXPECT_LE(percent, 100);
      EXPECT_GE(percent, lastPercent[match[1]]) << fixture << ": " << text;
      lastPercent[match[1]] = percent;
      fastest[match[1]] = std::max(fastest[match[1]], std::stod(match[4]));
      if (match[1] == "scan") scanLabels.insert(match[3]);
    }
    EXPECT_EQ(lastPercent["scan"], 100) << fixture;
    EXPECT_EQ(lastPercent["save"], 100) << fixture;
    EXPECT_EQ(scanLabels, (std::set<std::string>{"reading the volume's tables", "building the tree"})) << fixture;
    EXPECT_GT(fastest["scan"], 0.0) << fixture;
    EXPECT_GT(fastest["save"], 0.0) << fixture;
  }
}

}  // namespace
