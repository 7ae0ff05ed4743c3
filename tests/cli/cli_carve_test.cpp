// `retrievo-cli carve` and `ls --carve` on FAT32 images made here with mtools: a deleted file comes back
// byte-exact from the free space, the live file only with --whole, titles name the files, --type
// filters, and the image is not changed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "cli_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;

// A small PDF with a valid cross-reference table, different per seed.
std::string Pdf(int seed) {
  const std::string object = "1 0 obj\n<< /Title (Carved " + std::to_string(seed) + ") >>\nendobj\n";
  const std::string head = "%PDF-1.4\n" + object;
  return head + "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 /Info 1 0 R >>\nstartxref\n" +
         std::to_string(head.size()) + "\n%%EOF\n";
}

struct Volume {
  fs::path image;
  std::string livePdf;
  std::string deletedPdf;
};

// A FAT32 image holding a live PDF and a deleted one.
std::optional<Volume> MakeVolume(const std::string& name) {
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy")) return std::nullopt;
  const auto dir = testsupport::ScratchDir(name);
  Volume volume{dir / "fat32.img", Pdf(1), Pdf(2)};
  for (const auto& [file, text] : {std::pair{"live.pdf", volume.livePdf}, {"gone.pdf", volume.deletedPdf}})
    std::ofstream(dir / file, std::ios::binary) << text;
  if (testsupport::RunCommand({"mkfs.fat", "-F", "32", "-C", volume.image.string(), "40960"}).exitCode != 0 ||
      testsupport::RunCommand({"mcopy", "-i", volume.image.string(), (dir / "gone.pdf").string(), "::gone.pdf"})
              .exitCode != 0 ||
      testsupport::RunCommand({"mcopy", "-i", volume.image.string(), (dir / "live.pdf").string(), "::live.pdf"})
              .exitCode != 0 ||
      testsupport::RunCommand({"mdel", "-i", volume.image.string(), "::gone.pdf"}).exitCode != 0)
    return std::nullopt;
  return volume;
}

std::set<std::string> HashesBelow(const fs::path& folder) {
  std::set<std::string> hashes;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) hashes.insert(testsupport::Sha256OfFile(entry.path()));
  }
  return hashes;
}

std::string HashOf(const std::string& text) {
  return testsupport::Sha256Hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(CliCarve, FreeSpaceGivesTheDeletedFileAndNotTheLiveOne) {
  const auto volume = MakeVolume("cli-carve-free");
  if (!volume) GTEST_SKIP() << "mkfs.fat and mtools are needed";
  const std::string before = testsupport::Sha256OfFile(volume->image);
  const auto out = testsupport::ScratchDir("cli-carve-free-out");
  const auto run = RunCli({"carve", volume->image.string(), "--to", out.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(HashesBelow(out), std::set<std::string>{HashOf(volume->deletedPdf)});
  EXPECT_TRUE(fs::exists(out / "pdf")) << "carved files go below a folder per type";
  // With --whole the live file is carved too.
  const auto whole = testsupport::ScratchDir("cli-carve-whole-out");
  ASSERT_EQ(RunCli({"carve", volume->image.string(), "--whole", "--to", whole.string()}).exitCode, 0);
  EXPECT_EQ(HashesBelow(whole), (std::set<std::string>{HashOf(volume->deletedPdf), HashOf(volume->livePdf)}));
  EXPECT_EQ(testsupport::Sha256OfFile(volume->image), before) << "the carved image changed";
}

TEST(CliCarve, ListsWithoutWritingAndFiltersByType) {
  const auto volume = MakeVolume("cli-carve-ls");
  if (!volume) GTEST_SKIP() << "mkfs.fat and mtools are needed";
  const auto listed = RunCli({"ls", volume->image.string(), "--carve", "-r", "--deleted", "--format", "csv"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("Carved Files\\pdf\\"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("_Carved 2.pdf"), std::string::npos) << "the title is part of the name: " << listed.out;
  const auto pictures = RunCli({"ls", volume->image.string(), "--carve", "-r", "--deleted", "--type", "pictures"});
  EXPECT_EQ(pictures.out.find(".pdf"), std::string::npos) << pictures.out;
}

TEST(CliCarve, NeedsADestination) {
  const auto volume = MakeVolume("cli-carve-usage");
  if (!volume) GTEST_SKIP() << "mkfs.fat and mtools are needed";
  const auto usage = RunCli({"carve", volume->image.string()});
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_NE(usage.err.find("--to"), std::string::npos) << usage.err;
}

}  // namespace
