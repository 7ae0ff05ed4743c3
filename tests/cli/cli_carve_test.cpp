// `retrievo-cli carve` and `ls --carve` on FAT32 images made here with mtools: a deleted file comes back
// byte-exact from the free space, the live file only with --whole, titles name the files, --type
// filters, and the image is not changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "cli_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;
using clitest::RunningCli;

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

// The JSON progress lines of a carve written so far.
std::vector<std::string> CarveProgressLines(const fs::path& errFile) {
  std::ifstream in(errFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"operation\": \"carve\"") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Ctrl-C during a carve: what was found before it is still written (or listed), and the exit code says
// that the carve was stopped. The image is large and sparse so that the carve is still running when
// the test sees the first files found; the files lie in its first block.
TEST(CliCarve, StoppedCarveStillWritesAndListsWhatItFound) {
  const auto dir = testsupport::ScratchDir("cli-carve-stop");
  const fs::path image = dir / "raw.img";
  std::set<std::string> pdfs;
  {
    std::ofstream out(image, std::ios::binary);
    for (int i = 0; i < 3; ++i) {
      out.seekp(std::streamoff{i} * 4096);
      out << Pdf(10 + i);
      pdfs.insert(HashOf(Pdf(10 + i)));
    }
  }
  fs::resize_file(image, std::uintmax_t{8} << 30);
  struct Case {
    std::vector<std::string> args;
    bool writes;
  };
  const fs::path out = dir / "out";
  for (const Case& c :
       {Case{{"carve", image.string(), "--whole", "--to", out.string()}, true},
        Case{{"ls", image.string(), "--carve", "--whole", "-r", "--deleted", "--format", "csv"}, false}}) {
    const fs::path errFile = dir / (c.args[0] + "-progress.txt");  // one per run: no earlier run's lines
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--progress", "json"});
    RunningCli cli(args, errFile);
    const std::regex found(R"("label": "[1-9][0-9]* files found")");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto sawFiles = [&] {
      const auto lines = CarveProgressLines(errFile);
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_search(l, found); });
    };
    while (!sawFiles() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    cli.Signal(SIGINT);
    const auto run = cli.Finish();
    EXPECT_EQ(run.exitCode, 4) << c.args[0] << ": " << run.out;
    const auto lines = CarveProgressLines(errFile);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().find("\"percent\": 100"), std::string::npos) << "the carve ended before the stop";
    if (c.writes) {
      EXPECT_NE(run.out.find("stopped: 3 files written"), std::string::npos) << run.out;
      EXPECT_EQ(HashesBelow(out), pdfs);
    } else {
      // One CSV row per carved file, its name first.
      std::istringstream rows(run.out);
      std::size_t listed = 0;
      for (std::string row; std::getline(rows, row);)
        listed += row.starts_with("f0") && row.find(".pdf,") != std::string::npos;
      EXPECT_EQ(listed, 3u) << run.out;
    }
  }
  EXPECT_EQ(fs::file_size(image), std::uintmax_t{8} << 30);
}

}  // namespace
