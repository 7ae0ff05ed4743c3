// Image containers made from the fixtures by the tools of their kinds (ewfacquire, qemu-img, split) read
// as the disks they hold: every drive lists exactly what the raw image lists and recovers the same
// bytes, the containers' files stay unchanged, EWF's stored hashes are checked, and a damaged container
// is a clear error or a damage note.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "cli_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;

constexpr std::int64_t kSector = 512;

bool HaveContainerTools() {
  return testsupport::HaveTool("ewfacquire") && testsupport::HaveTool("qemu-img") && testsupport::HaveTool("split") &&
         testsupport::HaveTool("python3");
}

void RunTool(const std::vector<std::string>& command) {
  const auto result = testsupport::RunCommand(command);
  ASSERT_EQ(result.exitCode, 0) << "failed: " << command[0] << " " << command.back();
}

// One way of storing a disk image; make writes it into the folder and returns the path to open.
struct ContainerKind {
  const char* name;
  fs::path (*make)(const fs::path& raw, const fs::path& folder);
};

fs::path Qemu(const fs::path& raw, const fs::path& target, const std::string& format, const std::string& options) {
  std::vector<std::string> command{"qemu-img", "convert", "-q", "-f", "raw", "-O", format};
  if (!options.empty()) command.insert(command.end(), {"-o", options});
  command.insert(command.end(), {raw.string(), target.string()});
  RunTool(command);
  return target;
}

fs::path Ewf(const fs::path& raw, const fs::path& folder, const std::vector<std::string>& extra) {
  fs::create_directories(folder);
  std::vector<std::string> command{"ewfacquire", "-u", "-q", "-d", "sha1", "-t", (folder / "disk").string()};
  command.insert(command.end(), extra.begin(), extra.end());
  command.push_back(raw.string());
  RunTool(command);
  return folder / "disk.E01";
}

// A differencing VHD without blocks of its own over a dynamic one: every read goes to the parent.
fs::path DifferencingVhd(const fs::path& raw, const fs::path& folder) {
  const fs::path parent = Qemu(raw, folder / "parent.vhd", "vpc", "force_size=on");
  RunTool({"python3", (testsupport::SourceDir() / "tests/fixtures/make-differencing-vhd.py").string(), parent.string(),
           (folder / "disk.vhd").string()});
  return folder / "disk.vhd";
}

// A differencing VHDX over a dynamic one that holds a spoilt copy of the disk: the child holds what was
// spoilt, in whole blocks and in blocks present in part, so a read that misses either shows.
fs::path DifferencingVhdx(const fs::path& raw, const fs::path& folder, const std::string& extra = {}) {
  std::vector<std::string> command{"python3",
                                   (testsupport::SourceDir() / "tests/fixtures/make-differencing-vhdx.py").string(),
                                   raw.string(), folder.string()};
  if (!extra.empty()) command.push_back(extra);
  RunTool(command);
  return folder / "disk.vhdx";
}

// A VMDK snapshot without grains of its own over a sparse VMDK: every read goes to the parent.
fs::path VmdkSnapshot(const fs::path& raw, const fs::path& folder) {
  const fs::path parent = Qemu(raw, folder / "parent.vmdk", "vmdk", "");
  RunTool({"qemu-img", "create", "-q", "-f", "vmdk", "-b", parent.filename().string(), "-F", "vmdk",
           (folder / "disk.vmdk").string()});
  return folder / "disk.vmdk";
}

const ContainerKind kKinds[] = {
    {"EWF",
     [](const fs::path& raw, const fs::path& f) {
       return Ewf(raw, f, {"-c", "deflate:fast"});
     }},
    {"EWF split",
     [](const fs::path& raw, const fs::path& f) {
       return Ewf(raw, f, {"-S", "4MiB"});
     }},
    {"VHD dynamic",
     [](const fs::path& raw, const fs::path& f) { return Qemu(raw, f / "disk.vhd", "vpc", "force_size=on"); }},
    {"VHD fixed", [](const fs::path& raw,
                     const fs::path& f) { return Qemu(raw, f / "disk.vhd", "vpc", "subformat=fixed,force_size=on"); }},
    {"VHD differencing", [](const fs::path& raw, const fs::path& f) { return DifferencingVhd(raw, f); }},
    {"VHDX", [](const fs::path& raw, const fs::path& f) { return Qemu(raw, f / "disk.vhdx", "vhdx", ""); }},
    {"VHDX differencing", [](const fs::path& raw, const fs::path& f) { return DifferencingVhdx(raw, f); }},
    {"VMDK sparse", [](const fs::path& raw, const fs::path& f) { return Qemu(raw, f / "disk.vmdk", "vmdk", ""); }},
    {"VMDK snapshot", [](const fs::path& raw, const fs::path& f) { return VmdkSnapshot(raw, f); }},
    {"VMDK flat", [](const fs::path& raw,
                     const fs::path& f) { return Qemu(raw, f / "disk.vmdk", "vmdk", "subformat=monolithicFlat"); }},
    {"QCOW2", [](const fs::path& raw, const fs::path& f) { return Qemu(raw, f / "disk.qcow2", "qcow2", ""); }},
    {"split raw .001",
     [](const fs::path& raw, const fs::path& f) {
       RunTool({"split", "-b", "5M", "-d", "-a", "3", "--numeric-suffixes=1", raw.string(), (f / "disk.").string()});
       return f / "disk.001";
     }},
    {"split raw .aa",
     [](const fs::path& raw, const fs::path& f) {
       RunTool({"split", "-b", "5M", raw.string(), (f / "disk.").string()});
       return f / "disk.aa";
     }},
};

// A disk with an MBR holding the NTFS fixture in a primary partition and the FAT32 one in a logical.
fs::path PartitionedDisk() {
  const fs::path ntfs = testsupport::FixtureImage("ntfs-basic").value();
  const fs::path fat = testsupport::FixtureImage("fat32-basic").value();
  fs::path disk = testsupport::ScratchDir("container-disk") / "disk.img";
  const std::int64_t ntfsSectors = static_cast<std::int64_t>(fs::file_size(ntfs)) / kSector;
  const std::int64_t fatSectors = static_cast<std::int64_t>(fs::file_size(fat)) / kSector;
  const std::int64_t fatStart = 2048 + ntfsSectors + 2048;
  std::ofstream(disk, std::ios::binary).close();
  fs::resize_file(disk, static_cast<std::uintmax_t>((fatStart + fatSectors + 2048) * kSector));
  std::ofstream(disk.parent_path() / "table")
      << "label: dos\nstart=2048, size=" << ntfsSectors << ", type=7\nstart=" << fatStart - 2048
      << ", type=5\nstart=" << fatStart << ", size=" << fatSectors << ", type=c\n";
  EXPECT_EQ(testsupport::RunCommand(
                {"sh", "-c", "sfdisk -q '" + disk.string() + "' < '" + (disk.parent_path() / "table").string() + "'"})
                .exitCode,
            0);
  for (const auto& [volume, start] : {std::pair{ntfs, std::int64_t{2048}}, std::pair{fat, fatStart}}) {
    std::ifstream in(volume, std::ios::binary);
    std::fstream out(disk, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(start * kSector);
    out << in.rdbuf();
  }
  return disk;
}

// Relative path -> SHA-256 of every file below the folder.
std::map<std::string, std::string> TreeHashes(const fs::path& folder) {
  std::map<std::string, std::string> hashes;
  if (!fs::exists(folder)) return hashes;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      hashes[fs::relative(entry.path(), folder).string()] = testsupport::Sha256OfFile(entry.path());
  }
  return hashes;
}

// What one image gives, drive by drive: the first volume is asked to be Q:, further partitions take
// the next free letters.
struct Seen {
  std::vector<std::string> listings;
  std::map<std::string, std::string> recovered;
  std::vector<std::string> names;  // as the drive list shows them
  std::vector<int> exitCodes;      // of each listing and recovery: a damaged volume gives 3 in either form
};

Seen ReadThrough(const fs::path& image, const fs::path& out) {
  Seen seen;
  const std::string given = "Q=" + image.string();
  const auto drives = RunCli({"drives", "--image", given, "--format", "csv"});
  EXPECT_EQ(drives.exitCode, 0) << drives.err;
  for (const auto& drive : clitest::ParseCsv(drives.out)) {
    if (drive.at("source") != fs::absolute(image).lexically_normal().string()) continue;
    const std::string letter = drive.at("letter");
    std::string name = drive.at("name");
    seen.names.push_back(name.substr(0, name.rfind(" (")));
    const auto listing = RunCli({"ls", "--image", given, letter, "-r", "--all", "--streams", "--format", "csv"});
    EXPECT_NE(listing.exitCode, 2) << image << " " << letter << ": " << listing.err;
    seen.exitCodes.push_back(listing.exitCode);
    // Further partitions take free letters, which other programs' block devices may change between runs.
    const std::string volume = "volume" + std::to_string(seen.listings.size());
    std::string text = listing.out;
    for (std::size_t at = 0; (at = text.find(letter + "\\", at)) != std::string::npos;) text.replace(at, 2, volume);
    seen.listings.push_back(text);
    const fs::path to = out / letter.substr(0, 1);
    const auto recovered = RunCli({"recover", "--image", given, letter, "--all-deleted", "--to", to.string()});
    EXPECT_NE(recovered.exitCode, 2) << image << " " << letter << ": " << recovered.err;
    seen.exitCodes.push_back(recovered.exitCode);
    for (const auto& [path, hash] : TreeHashes(to)) seen.recovered[(volume + "/").append(path)] = hash;
  }
  return seen;
}

struct VolumeCase {
  const char* name;
  int drives;
};

class ContainerReads : public testing::TestWithParam<VolumeCase> {};

TEST_P(ContainerReads, EveryKindListsAndRecoversWhatTheRawImageDoes) {
  if (!HaveContainerTools()) GTEST_SKIP() << "needs ewfacquire (ewf-tools), qemu-img (qemu-utils) and split";
  const VolumeCase& c = GetParam();
  fs::path raw;
  if (std::string(c.name) == "disk") {
    raw = PartitionedDisk();
  } else {
    REQUIRE_FIXTURE(image, c.name);
    raw = image;
  }
  const fs::path scratch = testsupport::ScratchDir(std::string("containers-") + c.name);
  const Seen expected = ReadThrough(raw, scratch / "raw-out");
  ASSERT_EQ(expected.listings.size(), static_cast<std::size_t>(c.drives));
  for (const auto& listing : expected.listings) ASSERT_GT(clitest::ParseCsv(listing).size(), 5u);
  ASSERT_FALSE(expected.recovered.empty());

  for (const ContainerKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const fs::path folder = scratch / kind.name;
    fs::create_directories(folder);
    const fs::path image = kind.make(raw, folder);
    const auto before = TreeHashes(folder);
    const Seen seen = ReadThrough(image, scratch / (std::string(kind.name) + "-out"));
    EXPECT_EQ(seen.listings, expected.listings);
    EXPECT_EQ(seen.exitCodes, expected.exitCodes);
    EXPECT_EQ(seen.recovered, expected.recovered);
    EXPECT_EQ(TreeHashes(folder), before) << "a container file changed";
    // "case.E01, partition 5": the drives are named after the container.
    ASSERT_EQ(seen.names.size(), expected.names.size());
    for (std::size_t i = 0; i < seen.names.size(); ++i) {
      std::string name = expected.names[i];
      if (const auto at = name.find(raw.filename().string()); at != std::string::npos)
        name.replace(at, raw.filename().string().size(), image.filename().string());
      EXPECT_EQ(seen.names[i], name);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, ContainerReads,
                         testing::Values(VolumeCase{"ntfs-basic", 1}, VolumeCase{"fat32-basic", 1},
                                         VolumeCase{"disk", 2}),
                         [](const testing::TestParamInfo<VolumeCase>& param) {
                           std::string name = param.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The value of a summary row of a CSV report.
std::string SummaryValue(const std::vector<clitest::CsvRow>& rows, const std::string& name) {
  for (const auto& row : rows) {
    if (row.at("status") == "summary" && row.at("path") == name)
      return row.at("sha256").empty() ? row.at("detail") : row.at("sha256");
  }
  return "(missing)";
}

std::vector<clitest::CsvRow> RecoverWithReport(const fs::path& image, const fs::path& scratch, int expectedExit) {
  const fs::path report = scratch / "report.csv";
  fs::create_directories(scratch);
  const auto run = RunCli({"recover", image.string(), "--all-deleted", "--to", (scratch / "out").string(), "--report",
                           report.string(), "--hash-source"});
  EXPECT_EQ(run.exitCode, expectedExit) << run.err;
  std::ifstream in(report);
  return clitest::ParseCsv({std::istreambuf_iterator<char>(in), {}});
}

// The report hashes the disk an EWF image holds and checks it against the MD5 and SHA-1 stored at
// acquisition; a chunk damaged afterwards is a damage note, exit 3, and "differs".
TEST(ContainerHashes, EwfStoredHashesVerifiedAndADamagedChunkDiffers) {
  if (!HaveContainerTools()) GTEST_SKIP() << "needs ewfacquire (ewf-tools)";
  REQUIRE_FIXTURE(raw, "ntfs-basic");
  const fs::path scratch = testsupport::ScratchDir("container-hashes");
  const fs::path image = Ewf(raw, scratch, {"-S", "4MiB"});

  const auto rows = RecoverWithReport(image, scratch / "good", 0);
  EXPECT_EQ(SummaryValue(rows, "source_kind"), "EWF");
  EXPECT_EQ(SummaryValue(rows, "source_sha256_before"), testsupport::Sha256OfFile(raw));
  EXPECT_EQ(SummaryValue(rows, "source_sha256_after"), testsupport::Sha256OfFile(raw));
  EXPECT_EQ(SummaryValue(rows, "source_md5_read"), SummaryValue(rows, "source_md5_stored"));
  EXPECT_EQ(SummaryValue(rows, "stored_hashes"), "verified");

  // Some bytes of chunk data inside the first segment, past its headers.
  {
    std::fstream segment(image, std::ios::in | std::ios::out | std::ios::binary);
    segment.seekp(3000000);
    segment.write("XXXXXXXXXXXXXXXX", 16);
  }
  const fs::path report = scratch / "bad.csv";
  const auto run = RunCli({"recover", image.string(), "--all-deleted", "--to", (scratch / "bad-out").string(),
                           "--report", report.string(), "--hash-source"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("damaged chunk (checksum)"), std::string::npos) << run.err;
  std::ifstream in(report);
  const auto bad = clitest::ParseCsv({std::istreambuf_iterator<char>(in), {}});
  EXPECT_EQ(SummaryValue(bad, "stored_hashes"), "differs");
}

// A set that is not whole does not open, and the error names the file at fault.
TEST(ContainerErrors, MissingOrCutShortPiecesAreNamed) {
  if (!HaveContainerTools()) GTEST_SKIP() << "needs ewfacquire (ewf-tools) and qemu-img (qemu-utils)";
  REQUIRE_FIXTURE(raw, "ntfs-basic");
  const fs::path scratch = testsupport::ScratchDir("container-errors");
  const fs::path ewf = Ewf(raw, scratch / "ewf", {"-S", "4MiB"});
  RunTool({"split", "-b", "5M", "-d", "-a", "3", "--numeric-suffixes=1", raw.string(), (scratch / "split.").string()});
  const fs::path base = Qemu(raw, scratch / "base.qcow2", "qcow2", "");
  RunTool({"qemu-img", "create", "-q", "-f", "qcow2", "-b", base.string(), "-F", "qcow2",
           (scratch / "child.qcow2").string()});

  fs::create_directories(scratch / "vhd");
  const fs::path vhd = DifferencingVhd(raw, scratch / "vhd");
  fs::create_directories(scratch / "vhdx");
  const fs::path vhdx = DifferencingVhdx(raw, scratch / "vhdx");
  fs::create_directories(scratch / "vmdk");
  const fs::path vmdk = VmdkSnapshot(raw, scratch / "vmdk");
  fs::create_directories(scratch / "unnamed");
  const fs::path unnamed = DifferencingVhdx(raw, scratch / "unnamed", "--no-parent-path");

  struct Case {
    const char* what;
    fs::path open;
    std::function<void()> damage;
    std::string named;
  };
  const std::vector<Case> cases{
      // Each case damages the set further: the last segment first, then one in the middle.
      {"EWF last segment missing", ewf, [&] { fs::remove(scratch / "ewf" / "disk.E05"); }, "disk.E05"},
      {"EWF segment missing", ewf, [&] { fs::remove(scratch / "ewf" / "disk.E03"); }, "disk.E03"},
      {"split segment cut short", scratch / "split.001", [&] { fs::resize_file(scratch / "split.002", 1000); },
       "split.002"},
      {"split segment missing", scratch / "split.001", [&] { fs::remove(scratch / "split.002"); }, "split.002"},
      {"QCOW backing file missing", scratch / "child.qcow2", [&] { fs::remove(base); }, "base.qcow2"},
      {"VHD parent missing", vhd, [&] { fs::remove(scratch / "vhd" / "parent.vhd"); }, "parent.vhd"},
      {"VHDX parent missing", vhdx, [&] { fs::remove(scratch / "vhdx" / "parent.vhdx"); }, "parent.vhdx"},
      {"VMDK parent missing", vmdk, [&] { fs::remove(scratch / "vmdk" / "parent.vmdk"); }, "parent.vmdk"},
      // Read alone, a differencing disk would show zeros wherever its parent holds the data.
      {"VHDX parent not named", unnamed, [] {}, "unnamed/disk.vhdx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    const auto run = RunCli({"ls", c.open.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

}  // namespace
