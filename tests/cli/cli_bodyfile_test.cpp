// Our body file beside The Sleuth Kit's (`fls -r -m`) on the fixtures and the corpus images: the same
// address, mode, size and four times for every entry both list.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "cli_test_support.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

struct BodyImage {
  std::string name;  // fixture name, or corpus path
  bool corpus;
  std::string tskType;  // fls -f, empty: let it detect
};

// Lines by name ("/docs/a.txt (deleted)"); a name can stand for several entries (versions, links).
using Lines = std::multimap<std::string, std::vector<std::string>>;

Lines ParseBody(const std::string& text, bool ours) {
  Lines lines;
  for (const auto& line : Split(text, '\n')) {
    auto fields = Split(line, '|');
    if (fields.size() != 11) continue;
    if (ours) std::replace(fields[1].begin(), fields[1].end(), '\\', '/');
    // The image's drive letter is whichever was free (a device on the machine may hold C:).
    if (fields[1].size() >= 2 && fields[1][1] == ':') fields[1].erase(0, 2);
    // The peer's own entries: names' duplicates of the times, its virtual files and folders.
    const std::string& name = fields[1];
    if (!ours && (name.find(" ($FILE_NAME)") != std::string::npos || name.find("/$OrphanFiles") != std::string::npos ||
                  name.ends_with("/$MBR") || name.ends_with("/$FAT1") || name.ends_with("/$FAT2") ||
                  name.find("(Volume Label Entry)") != std::string::npos)) {
      continue;
    }
    lines.emplace(name, fields);
  }
  return lines;
}

// The creation time's 10-ms steps of the FAT record at that address (its byte 13).
int CreationSteps(const fs::path& image, std::int64_t address) {
  std::ifstream in(image, std::ios::binary);
  std::vector<unsigned char> boot(512);
  in.read(reinterpret_cast<char*>(boot.data()), 512);
  const auto word = [&boot](int at) { return boot[at] | boot[at + 1] << 8; };
  const std::int64_t bytesPerSector = word(11);
  const std::int64_t fatSectors = word(22) != 0 ? word(22) : word(36) | std::int64_t{word(38)} << 16;
  const std::int64_t first = word(14) + boot[16] * fatSectors;
  const std::int64_t perSector = bytesPerSector / 32;
  const std::int64_t at = (first + (address - 3) / perSector) * bytesPerSector + (address - 3) % perSector * 32 + 13;
  in.seekg(at);
  return in.get();
}

class BodyFileBesideFls : public ::testing::TestWithParam<BodyImage> {};

TEST_P(BodyFileBesideFls, EveryFieldAgrees) {
  const BodyImage& p = GetParam();
  if (!testsupport::HaveTool("fls")) GTEST_SKIP() << "needs The Sleuth Kit (fls)";
  std::optional<fs::path> found = p.corpus ? testsupport::CorpusImage(p.name) : testsupport::FixtureImage(p.name);
  if (!found) GTEST_SKIP() << "image not available: " << p.name;
  const fs::path image = *found;
  const auto run = RunCli({"ls", image.string(), "-r", "--all", "--streams", "--format", "bodyfile"});
  ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.err;
  std::vector<std::string> fls{"fls", "-r", "-m", "C:"};
  if (!p.tskType.empty()) fls.insert(fls.end(), {"-f", p.tskType});
  fls.push_back(image.string());
  const auto peer = testsupport::RunCommand(fls);
  ASSERT_EQ(peer.exitCode, 0) << peer.output;

  const Lines ours = ParseBody(run.out, true);
  const bool fat = !ours.empty() && ours.begin()->second[2].find('-') == std::string::npos;
  std::map<std::string, const std::vector<std::string>*> oursByAddress;
  for (const auto& [name, line] : ours) oursByAddress.emplace(line[2], &line);
  const Lines peerLines = ParseBody(peer.output, false);
  int compared = 0;
  for (const auto& [name, theirs] : peerLines) {
    const auto [first, last] = ours.equal_range(name);
    if (first == last) continue;
    const std::vector<std::string>* match = nullptr;
    for (auto at = first; at != last && match == nullptr; ++at) {
      if (at->second[2] == theirs[2]) match = &at->second;
    }
    if (match == nullptr && fat) {
      // fls cuts some long names short (it loses long-name slots), so that entry is found by its address.
      const auto byAddress = oursByAddress.find(theirs[2]);
      if (byAddress != oursByAddress.end() && byAddress->second->at(1).size() > name.size()) match = byAddress->second;
    }
    if (match == nullptr && !fat) {
      // fls gives an attribute from an extension record whose id repeats a base record's one a new id of its own.
      const std::string recordAndType = theirs[2].substr(0, theirs[2].rfind('-') + 1);
      for (auto at = first; at != last && match == nullptr; ++at) {
        if (at->second[2].starts_with(recordAndType)) match = &at->second;
      }
    }
    ASSERT_NE(match, nullptr) << name << ": address " << theirs[2] << ", ours " << first->second[2];
    const auto& mine = *match;
    ++compared;
    const bool stream = name.find(':', name.rfind('/') + 1) != std::string::npos;
    // UID (field 4) is left out: fls writes 48 where its own istat shows owner 0.
    for (const std::size_t field : {3u, 5u, 6u, 7u, 8u, 9u, 10u}) {
      if (fat && field == 10 && mine[10] != theirs[10] && std::stoll(mine[10]) == std::stoll(theirs[10]) + 1 &&
          CreationSteps(image, std::stoll(mine[2])) == 100) {
        continue;  // fls drops the second that 100 steps of 10 ms make
      }
      if (fat && field == 6 && theirs[3].starts_with("d/d") && name.ends_with(" (deleted)") && theirs[6] == "0") {
        continue;  // fls sizes a deleted folder 0, its cluster chain being gone; we give the clusters recovered
      }
      if (field == 3 && stream && theirs[3].starts_with("d/d") && mine[3] == "r/r" + theirs[3].substr(3)) {
        continue;  // fls gives a folder's named stream the folder's type; we give the stream its own
      }
      EXPECT_EQ(mine[field], theirs[field]) << p.name << ": " << name << " field " << field;
    }
  }
  // Small images list fewer entries than that.
  EXPECT_GE(compared, std::min<int>(4, static_cast<int>(peerLines.size()))) << p.name;
}

INSTANTIATE_TEST_SUITE_P(FixturesAndCorpus, BodyFileBesideFls,
                         ::testing::Values(BodyImage{"ntfs-basic", false, ""}, BodyImage{"ntfs-cluster-512", false, ""},
                                           BodyImage{"fat12-basic", false, ""}, BodyImage{"fat16-basic", false, ""},
                                           BodyImage{"fat32-basic", false, ""},
                                           BodyImage{"dftt07-ntfs-undel/7-ntfs-undel.dd.gz", true, ""},
                                           BodyImage{"dftt08-ntfs-jpeg/8-jpeg-search.dd.gz", true, ""},
                                           BodyImage{"gontfs-win-ntfs/test.ntfs.dd.gz", true, ""},
                                           BodyImage{"dissect-ntfs-win/ntfs.bin.gz", true, ""},
                                           BodyImage{"grr-ntfs-ads/ntfs_img-p1.dd.gz", true, ""},
                                           BodyImage{"ntfsrs-testfs1/testfs1.gz", true, ""},
                                           BodyImage{"dfirntfs-ntfs3-attrlist/ntfs3_attrlist.raw.gz", true, ""},
                                           BodyImage{"dftt06-fat-undel/6-fat-undel.dd.gz", true, ""},
                                           BodyImage{"dftt05-fat12-daylight/daylight.dd.gz", true, ""},
                                           BodyImage{"dftt09-fat-label/9-fat-label.dd.gz", true, ""},
                                           BodyImage{"dftt02-fat-kwsrch/fat-img-kw.dd.gz", true, ""},
                                           BodyImage{"dissect-fat12/fat12.bin.gz", true, ""},
                                           BodyImage{"dissect-fat16/fat16.bin.gz", true, ""},
                                           BodyImage{"dfirntfs-fat12/fat12.raw.gz", true, ""},
                                           BodyImage{"dfirntfs-fat16/fat16.raw.gz", true, ""},
                                           BodyImage{"dfirntfs-fat32-full/fat32_full_test.raw.gz", true, ""},
                                           BodyImage{"dfirntfs-fat32-deleted-dir/fat_deleted_dir.raw.gz", true, ""},
                                           BodyImage{"dfirntfs-fat16-deleted-dir/fat_deleted_dir_2.raw.gz", true, ""},
                                           BodyImage{"dfirntfs-fat16-orphan-dir/fat_dir.raw.gz", true, ""},
                                           BodyImage{"dfirntfs-fat16-realloc/fat16_moved.raw.gz", true, ""},
                                           BodyImage{"dfirntfs-fat32-small/fat32_small.raw.gz", true, "fat32"},
                                           BodyImage{"gofat-fat12-lfn/fat12.dd", true, ""}),
                         [](const auto& param) {
                           std::string name = param.param.name.substr(0, param.param.name.find('/'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
