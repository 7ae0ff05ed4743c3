// retrievo-cli on damaged copies of the fixtures: damage is named on standard error and exits 3; an open
// that finds nothing says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "cli_test_support.h"

namespace {

namespace fs = std::filesystem;

fs::path DamagedCopy(const fs::path& original, const std::string& name, std::int64_t offset, const std::string& bytes) {
  fs::path copy = testsupport::ScratchDir("cli-damage-" + name) / original.filename();
  fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
  std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return copy;
}

TEST(CliDamage, ScanListAndRecoverNameTheDamageAndExit3) {
  REQUIRE_FIXTURE(image, "fat16-basic");
  const auto first = clitest::RunCli({"scan", image.string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err.find("damaged:"), std::string::npos) << first.err;
  // Half the volume its boot sector describes.
  const fs::path copy = DamagedCopy(image, "truncated", 0, "");
  fs::resize_file(copy, fs::file_size(copy) / 2);
  const fs::path out = testsupport::ScratchDir("cli-damage-out");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"scan", copy.string()},
                                               {"ls", copy.string(), "-r"},
                                               {"recover", copy.string(), "--all-deleted", "--to", out.string()}}) {
    const auto run = clitest::RunCli(args);
    EXPECT_EQ(run.exitCode, 3) << args[0] << "\n" << run.err;
    EXPECT_NE(run.err.find("damaged: FAT boot sector: the volume claims"), std::string::npos) << args[0] << "\n"
                                                                                              << run.err;
  }
  // For scripts, the note's site as fields.
  const auto json = clitest::RunCli({"scan", copy.string(), "--progress", "json"});
  EXPECT_EQ(json.exitCode, 3) << json.err;
  EXPECT_NE(json.err.find("{\"damage\": \"FAT boot sector\", \"what\": \"the volume claims"), std::string::npos)
      << json.err;
  EXPECT_NE(json.err.find("\"structure\": \"boot sector\", \"index\": -1, \"offset\": 0}"), std::string::npos)
      << json.err;
}

// An NTFS volume cut short: named as damaged, and deleted files wholly past the end rated 0 while those
// before it keep their rating.
TEST(CliDamage, TruncatedNtfsIsNamedAndWhatLiesPastTheEndIsRatedZero) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const fs::path copy = DamagedCopy(image, "ntfs-truncated", 0, "");
  fs::resize_file(copy, 2590 * 4096 + 1000);  // inside photos/img_0002.raw, before frag/
  const auto scan = clitest::RunCli({"scan", copy.string()});
  EXPECT_EQ(scan.exitCode, 3) << scan.err;
  EXPECT_NE(scan.err.find("damaged: volume: it ends after 10609640 of its "), std::string::npos) << scan.err;
  const auto qualities = [](const fs::path& source, int exitCode) {
    const auto ls = clitest::RunCli({"ls", source.string(), "--deleted", "-r", "--format", "csv"});
    EXPECT_EQ(ls.exitCode, exitCode) << ls.err;
    std::map<std::string, std::string> quality;
    for (const auto& row : clitest::ParseCsv(ls.out)) quality[clitest::ManifestPath(row)] = row.at("quality");
    return quality;
  };
  auto quality = qualities(copy, 3);
  auto intact = qualities(image, 0);
  for (const std::string past : {"\\frag\\backup.zip", "\\old party \xF0\x9F\x8E\x88.txt"}) {
    EXPECT_EQ(quality[past], "0") << past;
  }
  EXPECT_NE(intact["\\frag\\backup.zip"], "0");
  EXPECT_EQ(quality["\\photos\\img_0001.raw"], intact["\\photos\\img_0001.raw"]);
}

TEST(CliDamage, AnOpenThatFindsNothingSaysWhy) {
  REQUIRE_FIXTURE(fat32, "fat32-basic");
  const auto noRoot = clitest::RunCli({"scan", DamagedCopy(fat32, "root", 0x2C, "\xF0\xFF\xFF\x0F").string()});
  EXPECT_EQ(noRoot.exitCode, 2);
  EXPECT_NE(noRoot.err.find("root folder of the volume is damaged or missing"), std::string::npos) << noRoot.err;
  EXPECT_NE(noRoot.err.find("(code 18)"), std::string::npos) << noRoot.err;

  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  // The boot sector's copy in the last sector damaged alike, or the copy would be read instead.
  const fs::path clusterCopy = DamagedCopy(ntfs, "cluster", 0x0D, "\x81");
  {
    std::fstream file(clusterCopy, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(fs::file_size(clusterCopy)) - 512 + 0x0D);
    file.put('\x81');
  }
  const auto cluster = clitest::RunCli({"scan", clusterCopy.string()});
  EXPECT_EQ(cluster.exitCode, 2);
  EXPECT_NE(cluster.err.find("Error opening MFT (code 2)"), std::string::npos) << cluster.err;
  // The failed open's own notes say what was wrong, though no volume handle is left to ask.
  EXPECT_NE(cluster.err.find("damaged: NTFS boot sector: unreadable, or its geometry is impossible"), std::string::npos)
      << cluster.err;
  EXPECT_NE(noRoot.err.find("damaged: FAT root folder"), std::string::npos) << noRoot.err;
}

// A volume whose first sector was wiped is read from the boot sector's copy: the same listing as the
// intact volume, and the damage named.
TEST(CliDamage, WipedBootSectorIsReadFromItsCopy) {
  struct Case {
    const char* fixture;
    std::int64_t copySector;  // -1: the last sector
  };
  for (const Case& c : {Case{"fat32-basic", 6}, Case{"ntfs-basic", -1}, Case{"exfat-fuse", 12}}) {
    SCOPED_TRACE(c.fixture);
    REQUIRE_FIXTURE(image, c.fixture);
    const fs::path copy = DamagedCopy(image, std::string("wiped-") + c.fixture, 0, std::string(512, '\0'));
    const auto sector = c.copySector >= 0 ? c.copySector : static_cast<std::int64_t>(fs::file_size(copy)) / 512 - 1;
    const auto intact = clitest::RunCli({"ls", image.string(), "--all", "-r", "--format", "csv"});
    const auto wiped = clitest::RunCli({"ls", copy.string(), "--all", "-r", "--format", "csv"});
    EXPECT_EQ(intact.exitCode, 0) << intact.err;
    EXPECT_EQ(wiped.exitCode, 3) << wiped.err;
    EXPECT_NE(wiped.err.find("damaged: boot sector: boot sector damaged, its backup at sector " +
                             std::to_string(sector) + " was used"),
              std::string::npos)
        << wiped.err;
    EXPECT_GT(intact.out.size(), 1000u);
    EXPECT_EQ(wiped.out, intact.out);
  }
}

// A disk whose table sector was wiped: its volume is a drive of its own, found where it starts, and
// drives shows where that is.
TEST(CliDamage, DrivesOffersTheVolumeOfAWipedTable) {
  REQUIRE_FIXTURE(fat, "fat16-basic");
  const fs::path disk = testsupport::ScratchDir("cli-damage-lost") / "disk.img";
  std::ofstream(disk, std::ios::binary).close();
  fs::resize_file(disk, fs::file_size(fat) + (std::uintmax_t{2} << 20));
  {
    std::ifstream in(fat, std::ios::binary);
    std::fstream out(disk, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(1 << 20);
    out << in.rdbuf();
  }
  for (const char* search : {"", "--search-volumes"}) {
    SCOPED_TRACE(search);
    std::vector<std::string> args{"drives", "--image", disk.string(), "--format", "csv"};
    if (*search != 0) args.emplace_back(search);
    const auto drives = clitest::RunCli(args);
    ASSERT_EQ(drives.exitCode, 0) << drives.err;
    EXPECT_NE(drives.out.find(",1048576," + std::to_string(fs::file_size(fat)) + ","), std::string::npos) << drives.out;
    EXPECT_NE(drives.out.find("disk.img, lost volume at 1,048,576 bytes"), std::string::npos) << drives.out;
  }
}

}  // namespace
