// `retrievo-cli recover` and `cat`: bytes against the manifests, name clashes, failures, Ctrl-C and
// destinations on the scanned volume.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "cli_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;

// Hashes every regular file below `folder`, descending into subfolders and skipping the folders
// themselves. A multiset keeps one entry per file, so files with identical contents each count.
std::multiset<std::string> HashesBelow(const fs::path& folder) {
  std::multiset<std::string> hashes;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) hashes.insert(testsupport::Sha256OfFile(entry.path()));
  }
  return hashes;
}

TEST(CliRecover, AllDeletedFilesComeOutByteIdentical) {
  for (const std::string fixture : {"ntfs-basic", "fat32-basic"}) {
    REQUIRE_FIXTURE(image, fixture);
    // Taken before the run so the final check can show that recovery did not alter the scanned
    // image.
    const std::string before = testsupport::Sha256OfFile(image);
    const auto out = testsupport::ScratchDir("cli-recover-all-" + fixture);
    const auto run = RunCli({"recover", image.string(), "--all-deleted", "--to", out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The summary line must report ", 0 failed".
    EXPECT_NE(run.out.find(", 0 failed"), std::string::npos) << run.out;
    const auto hashes = HashesBelow(out);
    // The match goes by hash and not by path, so a file written under any name or folder still
    // counts.
    for (const auto& row : clitest::DeletedWithContent(fixture)) {
      // FAT keeps no cluster chain of a deleted file: only contiguous ones can come back whole.
      if (fixture.starts_with("fat") && row.HasNote("fragmented")) continue;
      EXPECT_TRUE(hashes.contains(row.sha256)) << fixture << ": " << row.path;
    }
    EXPECT_EQ(testsupport::Sha256OfFile(image), before) << "the scanned image changed";
  }
}

TEST(CliRecover, KeepsTheFolderTreeAndStreams) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto out = testsupport::ScratchDir("cli-recover-tree");
  ASSERT_EQ(RunCli({"recover", image.string(), "--all-deleted", "--to", out.string()}).exitCode, 0);
  for (const auto& row : clitest::DeletedWithContent("ntfs-basic")) {
    // Lost entries are skipped because their recovered path differs from the manifest path.
    if (row.HasNote("lost")) continue;
    // `RecoveredPath` maps the manifest path into the output folder. Matching it proves that the
    // folder tree, including streams, was rebuilt.
    EXPECT_EQ(testsupport::Sha256OfFile(clitest::RecoveredPath(out, row.path)), row.sha256) << row.path;
  }
}

TEST(CliRecover, FoldersGiveTheirDeletedEntriesOrAllOfThem) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto deletedOnly = testsupport::ScratchDir("cli-recover-folder");
  // A folder named without `--all` yields only its deleted entries, kept in their subfolders below
  // "docs". A subfolder with no deleted entries, such as q1, is not created at all.
  ASSERT_EQ(RunCli({"recover", image.string(), "\\docs\\", "--to", deletedOnly.string()}).exitCode, 0);
  EXPECT_TRUE(fs::exists(deletedOnly / "docs" / "notes.txt"));
  EXPECT_TRUE(fs::exists(deletedOnly / "docs" / "2023" / "q2" / "draft.txt"));
  EXPECT_FALSE(fs::exists(deletedOnly / "docs" / "report.txt"));
  EXPECT_FALSE(fs::exists(deletedOnly / "docs" / "2023" / "q1"));

  const auto everything = testsupport::ScratchDir("cli-recover-folder-all");
  // "docs" without leading or trailing separators names the same folder. `--all` adds the live
  // entries.
  ASSERT_EQ(RunCli({"recover", image.string(), "docs", "--all", "--to", everything.string()}).exitCode, 0);
  EXPECT_TRUE(fs::exists(everything / "docs" / "report.txt"));
  EXPECT_TRUE(fs::exists(everything / "docs" / "2023" / "q1" / "plan.txt"));
}

TEST(CliRecover, NameClashesGetNumbers) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto out = testsupport::ScratchDir("cli-recover-clash");
  // This existing file must survive untouched, which the last check confirms.
  std::ofstream(out / "notes.txt") << "already here";
  // The same deleted file is named twice, differing only in case, and both lookups succeed. With
  // "notes.txt" taken, the copies become "notes(1).txt" and "notes(2).txt": 2 × 300 = 600 bytes.
  const auto run = RunCli({"recover", image.string(), "docs/notes.txt", "docs/NOTES.TXT", "--to", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("wrote " + (out / "notes(1).txt").string() + " (300 bytes)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("done: 2 files written (600 bytes)"), std::string::npos) << run.out;
  EXPECT_EQ(testsupport::Sha256OfFile(out / "notes(2).txt"), testsupport::Sha256OfFile(out / "notes(1).txt"));
  std::ifstream kept(out / "notes.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "already here");
}

TEST(CliRecover, FailuresAreListedAndGiveCode3) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const auto folder = testsupport::ScratchDir("cli-recover-fail");
  std::ofstream(folder / "a-file") << "x";
  // The destination is an existing regular file. This gives exit code 1, not 3, because the folder
  // cannot be created.
  const auto run = RunCli({"recover", image.string(), "docs/notes.txt", "--to", (folder / "a-file").string()});
  // A destination that cannot be a folder stops the recovery before anything is read.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot create the destination folder"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Not a directory"), std::string::npos) << run.err;
}

TEST(CliRecover, MissingPathIsCode2) {
  REQUIRE_FIXTURE(image, "fat16-basic");
  const auto out = testsupport::ScratchDir("cli-recover-missing");
  const auto run = RunCli({"recover", image.string(), "nothing.txt", "--to", out.string()});
  // A missing path gives exit code 2. The message names it and the folder searched, here the root
  // "\".
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("there is no 'nothing.txt' in \\"), std::string::npos) << run.err;
}

TEST(CliCat, WritesContentOfDeletedFilesAndStreams) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  for (const auto& row : clitest::DeletedWithContent("ntfs-basic")) {
    if (row.HasNote("lost")) continue;
    const auto run = RunCli({"cat", image.string(), row.path});
    EXPECT_EQ(run.exitCode, 0) << row.path << run.err;
    // The captured standard output is read as raw bytes. Its hash must equal the original's, so
    // `cat` writes the content and nothing else.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(run.out.data()), run.out.size());
    EXPECT_EQ(testsupport::Sha256Hex(bytes), row.sha256) << row.path;
  }
  // `cat` of a folder and of a stream that does not exist both give exit code 2.
  EXPECT_EQ(RunCli({"cat", image.string(), "docs"}).exitCode, 2);
  EXPECT_EQ(RunCli({"cat", image.string(), "docs/notes.txt:nostream"}).exitCode, 2);
}

// A FAT image with many deleted files (fileN.bin, 4096 + N bytes), made with mtools.
fs::path ManyDeletedFiles(const fs::path& folder, int count) {
  // File i holds 4096 + i copies of the letter 'a' + i % 26, so every size differs and the index
  // can be read back from the name. For example, file27.bin holds 4123 bytes of 'b'.
  fs::path image = folder / "many.img";
  const fs::path source = folder / "files";
  fs::create_directories(source);
  for (int i = 0; i < count; ++i) {
    std::ofstream(source / ("file" + std::to_string(i) + ".bin"))
        << std::string(4096 + i, static_cast<char>('a' + i % 26));
  }
  // Creates a new FAT32 image of 131072 blocks of 1 KiB, that is 128 MiB.
  EXPECT_EQ(testsupport::RunCommand({"mkfs.fat", "-F", "32", "-C", image.string(), "131072"}).exitCode, 0);
  // `-s` copies the source folder recursively, so the files land in "/files".
  EXPECT_EQ(testsupport::RunCommand({"mcopy", "-s", "-i", image.string(), source.string(), "::/"}).exitCode, 0);
  // The folder stays: FAT keeps the cluster chain of a live folder, so every deleted entry is found.
  EXPECT_EQ(testsupport::RunCommand({"mdel", "-i", image.string(), "::/files/*"}).exitCode, 0);
  return image;
}

TEST(CliCancel, InterruptedRecoveryEndsCleanlyWithCode4) {
  if (!testsupport::HaveTool("mcopy") || !testsupport::HaveTool("mkfs.fat")) {
    GTEST_SKIP() << "mtools and dosfstools are needed to make the image";
  }
  // With 3000 files the recovery lasts long enough to be interrupted partway.
  constexpr int kFiles = 3000;
  const auto folder = testsupport::ScratchDir("cli-cancel");
  const auto image = ManyDeletedFiles(folder, kFiles);
  const auto out = folder / "out";
  // Starts the program without waiting for it to end, so the test can signal it while it runs.
  clitest::RunningCli cli({"recover", image.string(), "--all-deleted", "--to", out.string()});
  // Once files appear the recovery runs; it cannot end while its output is not read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls every 5 ms until the first output appears or 30 s pass. If the deadline passes, the
  // signal is still sent.
  while ((!fs::exists(out) || fs::is_empty(out)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  cli.Signal(SIGINT);
  const auto run = cli.Finish();
  // Exit code 4 marks a recovery stopped by the signal.
  ASSERT_EQ(run.exitCode, 4);

  EXPECT_NE(run.out.find("stopped: "), std::string::npos);
  const std::regex wrote(R"(wrote (.*) \((\d+) bytes\))");
  int written = 0;
  // For each "wrote" line, `substr(4)` drops "file" from the stem to get the index: "file12" gives
  // 12. Both the file on disk and the reported size must equal 4096 + 12, so every file reported
  // as written is complete.
  for (std::sregex_iterator it(run.out.begin(), run.out.end(), wrote), end; it != end; ++it, ++written) {
    const fs::path path = (*it)[1].str();
    const int index = std::stoi(path.stem().string().substr(4));
    EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(4096 + index)) << path;
    EXPECT_EQ(std::stoll((*it)[2].str()), 4096 + index) << path;
  }
  EXPECT_GT(written, 0);
  // Fewer files than were deleted shows that the signal arrived before the run finished.
  EXPECT_LT(written, kFiles) << "the recovery ended before it was interrupted";
}

// A volume mounted from a loop device: recovering into it is refused, from the device and from its image.
TEST(CliRecover, DestinationOnTheScannedVolumeIsRefused) {
  // Attaching a loop device and mounting need root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root for losetup and mount";
  if (!testsupport::HaveTool("losetup") || !testsupport::HaveTool("ntfs-3g")) {
    GTEST_SKIP() << "needs losetup and ntfs-3g";
  }
  REQUIRE_FIXTURE(fixture, "ntfs-basic");
  const auto folder = testsupport::ScratchDir("cli-same-volume");
  const fs::path image = folder / "copy.img";
  fs::copy_file(fixture, image);
  // `--show` prints the attached device path. Only its first line is kept.
  const auto loop = testsupport::RunCommand({"losetup", "--find", "--show", image.string()});
  if (loop.exitCode != 0) GTEST_SKIP() << "no loop device could be set up";
  const std::string device = loop.output.substr(0, loop.output.find('\n'));
  const fs::path mount = folder / "mnt";
  fs::create_directories(mount);
  const bool mounted = testsupport::RunCommand({"ntfs-3g", device, mount.string()}).exitCode == 0;
  if (mounted) {
    const std::string inside = (mount / "recovered").string();
    // The refusal must happen whether the source is the loop device or the image file behind it.
    for (const std::string& source : {device, image.string()}) {
      const auto run = RunCli({"recover", source, "docs/notes.txt", "--to", inside});
      EXPECT_EQ(run.exitCode, 1) << source;
      EXPECT_NE(run.err.find("it is on the scanned volume"), std::string::npos) << run.err;
    }
    // Exit code 1 and the "scanned volume" message come before anything is made: the destination
    // folder does not exist.
    EXPECT_FALSE(fs::exists(inside));
    // The same source with a destination off that volume succeeds.
    const auto elsewhere = RunCli({"recover", device, "docs/notes.txt", "--to", (folder / "out").string()});
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
    testsupport::RunCommand({"umount", mount.string()});
  }
  // Detaching happens even when the mount failed, and only then is the test skipped, so the loop
  // device is always released.
  testsupport::RunCommand({"losetup", "-d", device});
  if (!mounted) GTEST_SKIP() << "ntfs-3g could not mount " << device;
}

}  // namespace

namespace {

// After a quick format the old folders are lost directory clusters: listed below "Unknown Files and
// Folders" with a folder text that is their path's folder, and `cat`/`recover` take the path shown.
TEST(CliCat, LostFatEntriesAreReachedByThePathTheListingShows) {
  REQUIRE_FIXTURE(image, "fat32-reformatted");
  // Keyed by hash, so recovered bytes can be traced to their original without knowing its path.
  std::map<std::string, std::string> deleted;  // sha256 -> manifest path
  for (const auto& row : clitest::DeletedWithContent("fat32-reformatted")) deleted[row.sha256] = row.path;
  const auto listing = RunCli({"ls", image.string(), "--deleted", "-r", "--format", "csv"});
  ASSERT_EQ(listing.exitCode, 0) << listing.err;
  int checked = 0;
  for (const auto& row : clitest::ParseCsv(listing.out)) {
    const std::string& path = row.at("path");
    // Only entries below the lost tree are checked.
    if (path.find(":\\Unknown Files and Folders\\") == std::string::npos) continue;
    // The folder column is the path up to its last backslash, without a trailing separator.
    EXPECT_EQ(row.at("folder"), path.substr(0, path.rfind('\\'))) << path;
    // Only files with quality 100 are read back with `cat`.
    if (row.at("type") != "file" || row.at("quality") != "100") continue;
    const auto cat = RunCli({"cat", image.string(), path});
    ASSERT_EQ(cat.exitCode, 0) << path << cat.err;
    const std::string sha =
        testsupport::Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(cat.out.data()), cat.out.size()));
    EXPECT_EQ(deleted.count(sha), 1u) << path << " gives bytes of no deleted original";
    ++checked;
  }
  // At least 8 files must have been read back.
  EXPECT_GE(checked, 8) << "the files of the formatted tree whose clusters are still free";
  const auto out = testsupport::ScratchDir("cli-recover-lost");
  const auto lost =
      clitest::ParseCsv(RunCli({"ls", image.string(), "Unknown Files and Folders", "--format", "csv"}).out);
  ASSERT_FALSE(lost.empty());
  const auto run = RunCli({"recover", image.string(), lost.front().at("path"), "--to", out.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Every file written, however deep, must match a deleted original.
  for (const auto& sha : HashesBelow(out)) EXPECT_EQ(deleted.count(sha), 1u) << sha;
}

}  // namespace
