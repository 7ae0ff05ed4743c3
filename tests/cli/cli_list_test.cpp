// `retrievo-cli ls` on fixture images: every filter against what the images' manifests say.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include "cli_test_support.h"

namespace {

using clitest::CsvRow;

// Puts the image right after `ls` and appends `--format csv`. A nonzero exit is recorded as a test
// failure, but the output is still parsed and the rows are returned.
std::vector<CsvRow> List(const std::filesystem::path& image, std::vector<std::string> args) {
  args.insert(args.begin(), {"ls", image.string()});
  args.insert(args.end(), {"--format", "csv"});
  const auto run = clitest::RunCli(args);
  EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(args) << "\n" << run.err;
  return clitest::ParseCsv(run.out);
}

// Because this is a set, tests built on it can check only whether a name is present or absent, not
// how often it appears.
std::set<std::string> Names(const std::vector<CsvRow>& rows) {
  std::set<std::string> names;
  for (const auto& row : rows) names.insert(row.at("name"));
  return names;
}

// One `ls` run: `what` labels the failure messages, `args` are its extra flags, `present` and
// `absent` are names that must or must not appear, and `everyRow` is a test each row must pass.
// When `everyRow` is null, the per-row check is skipped.
struct FilterCase {
  std::string what;
  std::vector<std::string> args;
  std::set<std::string> present;
  std::set<std::string> absent;
  std::function<bool(const CsvRow&)> everyRow;
};

TEST(CliList, EachFilterOnNtfs) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  // Parses the size column with `std::stoll`; a non-numeric value would throw and end the test.
  const auto size = [](const CsvRow& r) { return std::stoll(r.at("size")); };
  // Size bounds are inclusive and K means 1024: "10K..20K" keeps 10240 to 20480 bytes, and "1..1K"
  // keeps 1 to 1024. Folders pass the quality and size filters, so those predicates let type
  // "folder" through.
  const std::vector<FilterCase> cases = {
      {"root", {}, {"readme.txt", "docs", "photos"}, {"notes.txt"}, nullptr},
      {"folder by path", {"\\docs\\"}, {"report.txt", "notes.txt", "2023"}, {"readme.txt"}, nullptr},
      {"folder, other separators", {"docs/2023/q2"}, {"draft.txt"}, {"plan.txt"}, nullptr},
      {"deleted",
       {"docs", "--deleted"},
       {"notes.txt", "letter.txt"},
       {"report.txt"},
       [](const CsvRow& r) { return r.at("deleted") == "yes"; }},
      {"existing",
       {"docs", "--existing"},
       {"report.txt", "2023"},
       {"notes.txt"},
       [](const CsvRow& r) { return r.at("deleted") == "no"; }},
      {"recursive", {"docs", "-r"}, {"plan.txt", "draft.txt", "notes.txt"}, {"readme.txt"}, nullptr},
      {"mask",
       {"-r", "--mask", "*.raw;*.THM"},
       {"img_0001.raw", "img_0002.raw", "img_0001.thm"},
       {"notes.txt"},
       nullptr},
      // Quality and size apply to the data of files; folders pass.
      {"min quality",
       {"docs", "--min-quality", "100"},
       {"notes.txt"},
       {"letter.txt", "report.txt"},
       [](const CsvRow& r) { return r.at("type") == "folder" || r.at("quality") == "100"; }},
      {"size",
       {"-r", "--size", "10K..20K"},
       {"letter.txt", "img_0002.raw"},
       {"notes.txt", "img_0001.raw"},
       [&size](const CsvRow& r) { return r.at("type") == "folder" || (size(r) >= 10240 && size(r) <= 20480); }},
      {"open size",
       {"docs", "--size", "1..1K"},
       {"notes.txt"},
       {"letter.txt", "empty-old.txt"},
       [&size](const CsvRow& r) { return r.at("type") == "folder" || size(r) <= 1024; }},
      {"date",
       {"-r", "--date", "modified:2023-05-01..2023-05-01"},
       {"notes.txt", "readme.txt"},
       {"old-log.txt"},
       [](const CsvRow& r) { return r.at("modified").starts_with("2023-05-01"); }},
      {"date with time",
       {"-r", "--date", "modified:2023-05-01T12:30..2023-05-01T13:30"},
       {"notes.txt"},
       {"readme.txt"},
       nullptr},
      {"attributes",
       {"-r", "--attr", "+d"},
       {"docs", "2023", "q1"},
       {"readme.txt"},
       [](const CsvRow& r) { return r.at("type") == "folder"; }},
      {"attribute clear", {"--attr", "-h"}, {"readme.txt", "docs"}, {}, nullptr},
      {"streams", {"docs", "--streams"}, {"report.txt:summary", "report.txt:thumbnail", "report.txt"}, {}, nullptr},
      {"no streams", {"docs"}, {"report.txt"}, {"report.txt:summary"}, nullptr},
      {"lost entries", {"Unknown Files and Folders"}, {}, {"readme.txt"}, nullptr},
  };
  // Each case runs its own `ls`. A name missing from `present` or found from `absent` is reported
  // together with the case's label.
  for (const auto& c : cases) {
    const auto rows = List(image, c.args);
    const auto names = Names(rows);
    for (const auto& name : c.present) EXPECT_TRUE(names.contains(name)) << c.what << ": " << name << " missing";
    for (const auto& name : c.absent) EXPECT_FALSE(names.contains(name)) << c.what << ": " << name << " listed";
    if (!c.everyRow) continue;
    for (const auto& row : rows) EXPECT_TRUE(c.everyRow(row)) << c.what << ": " << row.at("name");
  }
}

// The whole volume's deleted files, also where the folder is lost, with the paths of the manifest.
TEST(CliList, DeletedFilesOfTheWholeVolume) {
  for (const std::string fixture : {"ntfs-basic", "fat32-basic"}) {
    REQUIRE_FIXTURE(image, fixture);
    std::multiset<std::string> sizes;
    // Collects the size column of every deleted entry in the whole volume.
    for (const auto& row : List(image, {"--deleted", "-r"})) {
      EXPECT_EQ(row.at("deleted"), "yes") << row.at("path");
      sizes.insert(row.at("size"));
    }
    // Each manifest file that is not live must have its size among the listed sizes. The match
    // goes by size alone, so it holds whatever path the entry is listed under.
    for (const auto& row : testsupport::LoadManifest(fixture)) {
      if (row.kind == "file" && row.state != "live") {
        EXPECT_TRUE(sizes.contains(std::to_string(row.size))) << fixture << ": " << row.path;
      }
    }
  }
}

TEST(CliList, PathsAndFoldersOnNtfs) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  std::set<std::string> paths;
  // `ManifestPath` turns each row into the manifest's path form. The expected "\docs\2023" shows
  // that a folder's path has no trailing separator.
  for (const auto& row : List(image, {"docs", "-r"})) paths.insert(clitest::ManifestPath(row));
  for (const std::string path : {"\\docs\\notes.txt", "\\docs\\2023\\q2\\draft.txt", "\\docs\\2023"}) {
    EXPECT_TRUE(paths.contains(path)) << path;
  }
}

TEST(CliList, FormatsCarryTheSameEntries) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto table = clitest::RunCli({"ls", image.string(), "docs"});
  ASSERT_EQ(table.exitCode, 0);
  EXPECT_NE(table.out.find("NAME"), std::string::npos);
  EXPECT_NE(table.out.find("notes.txt"), std::string::npos);
  EXPECT_NE(table.out.find("deleted files"), std::string::npos);
  const auto json = clitest::RunCli({"ls", image.string(), "docs", "--format", "json"});
  ASSERT_EQ(json.exitCode, 0);
  // The JSON output is an array indented by two spaces, with "name" as each object's first key.
  EXPECT_TRUE(json.out.starts_with("[\n  {\"name\": "));
  // In JSON the folder's backslashes are escaped, the size is a number and "deleted" is a boolean.
  EXPECT_NE(json.out.find("\"name\": \"notes.txt\", \"folder\": \"C:\\\\docs\\\\\", \"size\": 300, \"deleted\": true"),
            std::string::npos)
      << json.out;
}

// A missing folder gives exit code 2. The message names the missing part and the folder that was
// searched, here "\docs\".
TEST(CliList, MissingFolderSaysWhereToLook) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto run = clitest::RunCli({"ls", image.string(), "docs/nothing"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("there is no folder 'nothing' in \\docs\\"), std::string::npos) << run.err;
}

}  // namespace

// What a user may type after reading a listing: the folder column and the name. The drive letter is
// left out: another run may give the image another one (a loop device attached meanwhile takes C:).
std::string TypedPath(const CsvRow& row) {
  // Example: folder "C:\docs\" and name "notes.txt" give "\docs\notes.txt".
  std::string folder = row.at("folder");
  // Drops the first two characters only when the second one is a colon, so a folder without a
  // drive letter is kept as it is.
  if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
  // A folder that is empty, or held only a drive letter, sends the name below "Unknown Files and
  // Folders".
  if (folder.empty()) return "Unknown Files and Folders\\" + row.at("name");
  // A backslash is added only when the folder does not already end in one: "\docs\2023" and
  // "draft.txt" give "\docs\2023\draft.txt".
  return folder + (folder.back() == '\\' ? "" : "\\") + row.at("name");
}

// Every path `ls -r` prints, as folder and name, lists (folders) or reads back (files and streams):
// system folders that only their entries show, lost folders, nameless entries, folder streams.
TEST(CliList, EveryPathTheListingPrintsCanBeListedOrRead) {
  // `true` marks a fixture looked up by name, `false` a corpus image given by its path. Images
  // that are not available are skipped with a message instead of failing the test.
  const std::vector<std::pair<bool, std::string>> images{{true, "ntfs-basic"},
                                                         {true, "fat16-basic"},
                                                         {false, "grr-ntfs-ads/ntfs_img-p1.dd.gz"},
                                                         {false, "dftt07-ntfs-undel/7-ntfs-undel.dd.gz"}};
  int checked = 0;
  for (const auto& [fixture, name] : images) {
    const auto image = fixture ? testsupport::FixtureImage(name) : testsupport::CorpusImage(name);
    if (!image) {
      std::cout << "[ SKIPPED  ] corpus image not available: " << name << "\n";
      continue;
    }
    // The `--all` rows come first and the `--deleted` rows are appended, so a deleted entry can be
    // tried twice.
    std::vector<CsvRow> rows = List(*image, {"-r", "--all", "--streams"});
    for (auto& row : List(*image, {"-r", "--deleted", "--streams"})) rows.push_back(std::move(row));
    for (const auto& row : rows) {
      const std::string path = TypedPath(row);
      const bool folder = row.at("type") == "folder";
      // Folders are listed with `ls`; files and streams are read with `cat`.
      const auto run = clitest::RunCli({folder ? "ls" : "cat", image->string(), path});
      // Folders must give exit code 0. A file may also end with 3, the code `recover` gives for
      // failures, so a path that is found but cannot be read fully still passes.
      EXPECT_TRUE(run.exitCode == 0 || (!folder && run.exitCode == 3)) << name << ": " << path << "\n" << run.err;
      ++checked;
    }
  }
  // The count covers all images together, so the fixtures alone must yield more than 50 paths when
  // the corpus images are missing.
  EXPECT_GT(checked, 50);
}

// $Extend is listed like the system files inside it; a folder's path ends without a separator on NTFS
// as on FAT; the identity columns are named as in the report, with the address the peers' tools take.
TEST(CliList, ExtendFolderPathsAndIdentityColumns) {
  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  const auto root = List(ntfs, {});
  EXPECT_TRUE(Names(root).contains("$Extend")) << testing::PrintToString(Names(root));
  EXPECT_TRUE(Names(List(ntfs, {"$Extend"})).contains("$Quota"));
  // Each tuple is a fixture, a root folder's name and the address expected for it. On NTFS the
  // address has the "66-144-2" form; on FAT it is a plain number.
  for (const auto& [fixture, folder, address] :
       {std::tuple{"ntfs-basic", "docs", "66-144-2"}, std::tuple{"fat16-basic", "Docs", "12"}}) {
    REQUIRE_FIXTURE(image, fixture);
    int seen = 0;
    for (const auto& row : List(image, {})) {
      if (row.at("name") != folder) continue;
      ++seen;
      // The path is the drive, a backslash and the name, with no trailing separator.
      EXPECT_EQ(row.at("path"), std::string("C:\\") + folder) << fixture;
      EXPECT_EQ(row.at("address"), address) << fixture;
      EXPECT_FALSE(row.at("id_ex").empty()) << fixture;
      // The identity column is named "id_ex". `count` proves that no "idEx" key exists.
      EXPECT_EQ(row.count("idEx"), 0u) << fixture;
    }
    // The folder must appear exactly once in the root listing.
    EXPECT_EQ(seen, 1) << fixture;
  }
}

TEST(CliList, SystemFoldersAndLostFoldersByPath) {
  REQUIRE_CORPUS(ads, "grr-ntfs-ads/ntfs_img-p1.dd.gz");
  // A path with leading and trailing backslashes is accepted. With `--streams`, a stream shows as
  // "$Repair:$Config".
  const auto extend = Names(List(ads, {"\\$Extend\\$RmMetadata\\", "--streams"}));
  EXPECT_TRUE(extend.contains("$Repair:$Config")) << testing::PrintToString(extend);
  // A named stream of a folder is read through "folder:stream", here with a forward slash in the
  // folder part.
  const auto stream = clitest::RunCli({"cat", ads.string(), "adstest/dir:ads.txt"});
  EXPECT_EQ(stream.out, "This is the dir ads");
  REQUIRE_CORPUS(lost, "dftt07-ntfs-undel/7-ntfs-undel.dd.gz");
  // A lost folder can be reached by its own name alone and also below "Unknown Files and
  // Folders/".
  for (const std::string folder : {"Unknown Folder (37_1)", "Unknown Files and Folders/Unknown Folder (37_1)"}) {
    EXPECT_EQ(Names(List(lost, {folder})), std::set<std::string>{"sing2.dat"}) << folder;
  }
}
