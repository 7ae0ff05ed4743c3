// retrievo-cli's answers to wrong calls and unusable sources: exit code and a message that says what to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "cli_test_support.h"

namespace {

using clitest::RunCli;

// One call expected to fail: its arguments, its exit code and a piece of text that standard error
// must contain.
struct BadCall {
  std::vector<std::string> args;
  int exitCode;
  std::string message;  // part of standard error
};

TEST(CliUsage, WrongCallsSayWhatToWrite) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const std::string img = image.string();
  // A destination that does not exist yet: a wrong call must not create it.
  const std::string to = (testsupport::ScratchDir("cli-usage") / "not-made").string();
  // Every wrong call here ends with code 1. "undelete" stands for a command name the program does
  // not know.
  const std::vector<BadCall> calls = {
      {{}, 1, "usage: retrievo-cli COMMAND"},
      {{"undelete"}, 1, "unknown command 'undelete'"},
      {{"ls"}, 1, "ls needs a SOURCE"},
      {{"ls", img, "--bogus"}, 1, "unknown option --bogus"},
      {{"ls", img, "--mask"}, 1, "--mask needs a value"},
      {{"ls", img, "--size", "5K..1K"}, 1, "FROM is above TO"},
      {{"ls", img, "--size", "12"}, 1, "range FROM..TO"},
      {{"ls", img, "--size", "1X.."}, 1, "is not a size"},
      {{"ls", img, "--min-quality", "101"}, 1, "0 to 100"},
      {{"ls", img, "--date", "changed:2020-01-01.."}, 1, "created|modified|accessed"},
      {{"ls", img, "--date", "modified:2020-13-01.."}, 1, "is not a date"},
      {{"ls", img, "--date", "modified:2020-01-01T10:30x.."}, 1, "is not a date"},
      {{"ls", img, "--attr", "h"}, 1, "+X or -X"},
      {{"ls", img, "--attr", "+x"}, 1, "unknown attribute 'x'"},
      {{"ls", img, "--format", "xml"}, 1, "table, csv, json or bodyfile"},
      {{"ls", img, "--progress", "xml"}, 1, "--progress takes bar or json"},
      {{"ls", img, "--mask", "[ab"}, 1, "Invalid file name mask"},
      {{"recover", img, "--all-deleted"}, 1, "needs --to DIR"},
      {{"recover", img, "--to", to}, 1, "either PATH... or --all-deleted"},
      {{"recover", img, "--all-deleted", "--to", to, "--report", to + ".txt"}, 1, "FILE.csv or FILE.json"},
      {{"recover", img, "--all-deleted", "--to", to, "--hash-source"}, 1, "into the --report FILE"},
      {{"cat", img}, 1, "cat takes SOURCE and PATH"},
  };
  for (const auto& call : calls) {
    const auto run = RunCli(call.args);
    EXPECT_EQ(run.exitCode, call.exitCode) << testing::PrintToString(call.args);
    // The message is looked up as a substring, so longer wording still passes; a failure prints
    // the arguments and all of standard error.
    EXPECT_NE(run.err.find(call.message), std::string::npos) << testing::PrintToString(call.args) << "\n" << run.err;
  }
  // Checked once after the whole table, since several calls name the same destination.
  EXPECT_FALSE(std::filesystem::exists(to)) << "a refused call made its destination";
}

TEST(CliUsage, EveryCommandHasHelpWithTheExitCodes) {
  // Each literal is copied into a std::string so that "usage: retrievo-cli " + command can
  // concatenate.
  for (const std::string command : {"drives", "scan", "ls", "recover", "cat"}) {
    const auto run = RunCli({command, "--help"});
    EXPECT_EQ(run.exitCode, 0) << command;
    EXPECT_NE(run.out.find("usage: retrievo-cli " + command), std::string::npos) << command;
    EXPECT_NE(run.out.find("Exit codes: 0 done"), std::string::npos) << command;
  }
  // The top-level help must mention the recover command.
  EXPECT_NE(RunCli({"--help"}).out.find("recover"), std::string::npos);
}

TEST(CliSource, UnusableSourcesEndWithCode2AndAReason) {
  const auto zeros = testsupport::ScratchDir("cli-source") / "zeros.img";
  // One MiB of zero bytes: a file that exists but holds no file system, so the expected error is
  // the one about readable volumes, not the one about a missing file.
  std::ofstream(zeros) << std::string(1 << 20, '\0');
  // Code 2 marks a source that cannot be used, apart from code 1 for wrong calls. Q: is a letter
  // no --image gave.
  const std::vector<BadCall> calls = {
      {{"scan", "/nonexistent/disk.img"}, 2, "cannot find '/nonexistent/disk.img'"},
      {{"scan", zeros.string()}, 2, "only NTFS, FAT12/16/32 and exFAT volumes can be read"},
      {{"scan", "Q:"}, 2, "there is no drive Q:"},
      {{"scan", "--image", "/nonexistent/disk.img"}, 2, "cannot find '/nonexistent/disk.img'"},
  };
  for (const auto& call : calls) {
    const auto run = RunCli(call.args);
    EXPECT_EQ(run.exitCode, call.exitCode) << testing::PrintToString(call.args);
    EXPECT_NE(run.err.find(call.message), std::string::npos) << testing::PrintToString(call.args) << "\n" << run.err;
  }
}

TEST(CliScan, CountsAndImageLetters) {
  REQUIRE_FIXTURE(image, "fat32-basic");
  // Three ways to name the same image: a bare path, an image given letter K and chosen by that
  // letter, and --image without a letter. Each must report the same file system and counts.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"scan", image.string()},
                                               {"scan", "--image", "K=" + image.string(), "K:"},
                                               {"scan", "--image", image.string()}}) {
    const auto run = RunCli(args);
    EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(args) << run.err;
    EXPECT_NE(run.out.find("FAT32"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("deleted files:   25"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("result:          No Error"), std::string::npos) << run.out;
    // RunCli captures standard error through a pipe, which is not a terminal.
    EXPECT_EQ(run.err, "") << "no progress bar when standard error is not a terminal";
  }
  EXPECT_NE(RunCli({"scan", "--image", "K=" + image.string(), "K:"}).out.find("volume:          K:"),
            std::string::npos);
}

TEST(CliDrives, ListsTheImagesGiven) {
  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  REQUIRE_FIXTURE(fat, "fat12-basic");
  // The NTFS image gets letter X; the FAT12 image is given without a letter.
  const auto run = RunCli({"drives", "--image", "X=" + ntfs.string(), "--image", fat.string(), "--format", "csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = clitest::ParseCsv(run.out);
  std::map<std::string, std::string> fileSystemBySource;
  // Keyed by source, so a later row with the same source replaces an earlier one.
  for (const auto& row : rows) fileSystemBySource[row.at("source")] = row.at("filesystem");
  EXPECT_EQ(fileSystemBySource[ntfs.string()], "NTFS");
  EXPECT_EQ(fileSystemBySource[fat.string()], "FAT12");
  // The letter's cell sits right before the source's cell, which shows X was given to the NTFS
  // image.
  EXPECT_NE(run.out.find("X:," + ntfs.string()), std::string::npos) << run.out;
  // A bare volume is all of its image.
  for (const auto& row : rows) {
    if (row.at("source") != ntfs.string() && row.at("source") != fat.string()) continue;
    EXPECT_EQ(row.at("offset"), "0") << row.at("source");
    EXPECT_EQ(row.at("length"), std::to_string(std::filesystem::file_size(row.at("source")))) << row.at("source");
  }
}

TEST(CliDrives, PartitionsOfAWholeDiskAreDrivesOfTheirOwn) {
  REQUIRE_CORPUS(disk, "dftt01-mbr-extended/ext-part-test-2.dd.gz");
  const auto run = RunCli({"drives", "--image", "P=" + disk.string(), "--format", "csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> names;
  for (const auto& row : clitest::ParseCsv(run.out)) {
    // The name is cut before " (", leaving "FILE, partition N".
    if (row.at("source") == disk.string()) names.insert(row.at("name").substr(0, row.at("name").find(" (")));
  }
  // The first volume takes the letter asked for, the others the next free ones.
  const std::string file = disk.filename().string();
  EXPECT_NE(run.out.find("P:," + disk.string()), std::string::npos) << run.out;
  std::set<std::string> expected;
  // Number 4 is not among the drives expected.
  for (const int number : {1, 2, 3, 5, 6, 7}) expected.insert(file + ", partition " + std::to_string(number));
  EXPECT_EQ(names, expected);

  // Each volume's place on the disk: a FAT boot sector at its offset, no larger than its length.
  std::ifstream bytes(disk, std::ios::binary);
  for (const auto& row : clitest::ParseCsv(run.out)) {
    if (row.at("source") != disk.string()) continue;
    const std::int64_t offset = std::stoll(row.at("offset"));
    const std::int64_t length = std::stoll(row.at("length"));
    EXPECT_GT(offset, 0) << row.at("name");
    std::vector<unsigned char> boot(512);
    bytes.seekg(offset);
    bytes.read(reinterpret_cast<char*>(boot.data()), 512);
    // Bytes 510 and 511 must be 0x55 then 0xAA, the boot sector signature.
    EXPECT_EQ(boot[510] << 8 | boot[511], 0x55AA) << row.at("name");
    // The 16-bit total sector count at bytes 19-20 is used, or the 32-bit count at 32-35 when it
    // is zero. The cast on byte 35 keeps the 24-bit shift out of int overflow. Example: byte 19 =
    // 0 and byte 20 = 0x10 give 4096 sectors, so the length must be at least 2 MiB.
    const std::int64_t sectors =
        (boot[19] | boot[20] << 8) != 0
            ? (boot[19] | boot[20] << 8)
            : (boot[32] | boot[33] << 8 | boot[34] << 16 | static_cast<std::int64_t>(boot[35]) << 24);
    EXPECT_GE(length, sectors * 512) << row.at("name");
    // Each volume must end within the disk file.
    EXPECT_LE(offset + length, static_cast<std::int64_t>(std::filesystem::file_size(disk))) << row.at("name");
  }

  // The disk alone does not say which volume: the message names the letters to choose from, in a
  // command line of the command that was run.
  for (const auto& args :
       {std::vector<std::string>{"ls", disk.string()}, {"ls", "--image", disk.string()}, {"scan", disk.string()}}) {
    // With six volumes and none chosen, every one of these commands ends with code 2.
    const auto ambiguous = RunCli(args);
    EXPECT_EQ(ambiguous.exitCode, 2);
    EXPECT_NE(ambiguous.err.find("holds 6 volumes"), std::string::npos) << ambiguous.err;
    // args[0] is the command that was run, so the suggested command line must repeat it.
    EXPECT_NE(ambiguous.err.find("`retrievo-cli " + args[0] + " --image "), std::string::npos) << ambiguous.err;
  }
  // Choosing by letter works: P names the first volume, which is FAT16.
  const auto chosen = RunCli({"scan", "--image", "P=" + disk.string(), "P:"});
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_NE(chosen.out.find("FAT16"), std::string::npos) << chosen.out;
}

}  // namespace
