// The FAT reader against images made by others, with The Sleuth Kit as the oracle: every name fls lists
// (live and deleted) is found with the same kind, state and size, and nothing else is found, apart from
// differences of model that each case names and explains.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "fat_test_support.h"
#include "fsengine/filetime.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

using fattest::OpenImage;

struct Row {
  bool directory = false;
  bool deleted = false;
  std::int64_t size = 0;
  std::string inode;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// TSK 4.11 cuts some names of more than 195 characters back (to 195 + a multiple of 13); mtools shows them
// whole, as we do. Such names are compared on their first 195 characters.
std::string CutLikeTsk(const std::string& path) {
  std::string result;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.size() > 195) part.resize(195);
    result += (result.empty() ? "" : "/") + part;
  }
  return result;
}

// fls -r -p -l, without TSK's virtual files, its $OrphanFiles (records TSK gathers from unallocated space;
// our counterpart is the deep scan, tested on its own) and volume-label entries (see FatLabels).
std::multimap<std::string, Row> FlsRows(const std::filesystem::path& image, const std::string& fsType,
                                        bool cutLikeTsk) {
  std::vector<std::string> argv{"fls", "-r", "-p", "-l"};
  if (!fsType.empty()) argv.insert(argv.end(), {"-f", fsType});
  argv.push_back(image.string());
  const testsupport::CommandResult result = testsupport::RunCommand(argv);
  EXPECT_EQ(result.exitCode, 0);
  std::multimap<std::string, Row> rows;
  std::stringstream lines(result.output);
  std::string line;
  static const std::regex kLine(R"(^(.)/(.) (\* )?([0-9]+)(\(realloc\))?:\t([^\t]*)\t.*\t([0-9]+)\t[0-9]+\t[0-9]+$)");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) continue;
    const std::string name = m[6];
    if (m[1] == "v" || name.starts_with("$") || name.find("(Volume Label Entry)") != std::string::npos) continue;
    rows.emplace(cutLikeTsk ? CutLikeTsk(Lower(name)) : Lower(name),
                 Row{m[1] == "d", m[3].matched, std::stoll(m[7]), m[4]});
  }
  return rows;
}

std::multimap<std::string, Row> OurRows(fse::TFATVolume& volume, bool cutLikeTsk) {
  std::multimap<std::string, Row> rows;
  for (const PItemData item : fattest::ListTree(volume)) {
    const bool label = (item->dwFileFlags & 0x08) != 0 && item->bisDirectory == 0;
    if (label) continue;
    const std::string path = Lower(fattest::RelativePath(item));
    rows.emplace(cutLikeTsk ? CutLikeTsk(path) : path,
                 Row{item->bisDirectory != 0, item->bisDeleted != 0, item->lStreamDataSize, {}});
  }
  return rows;
}

struct CorpusCase {
  std::string image;
  std::string fsType;
  // Names only one side lists, each a difference of model explained in its comment.
  std::set<std::string> onlyTsk;
  std::set<std::string> onlyOurs;
  bool tskCutsLongNames = false;
};

class FatCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(FatCorpus, ListingAgreesWithFls) {
  if (!testsupport::HaveTool("fls")) GTEST_SKIP() << "fls (The Sleuth Kit) is not installed";
  const CorpusCase& c = GetParam();
  REQUIRE_CORPUS(image, c.image);
  auto volume = OpenImage(image);
  auto tsk = FlsRows(image, c.fsType, c.tskCutsLongNames);
  auto ours = OurRows(*volume, c.tskCutsLongNames);
  for (auto it = tsk.begin(); it != tsk.end();) {
    auto match = ours.find(it->first);
    // Empty files own no cluster, so their records fail the plausibility test: by design never listed.
    const bool emptyFile = !it->second.directory && it->second.size == 0;
    if (match == ours.end()) {
      EXPECT_TRUE(emptyFile || c.onlyTsk.count(it->first) != 0) << "only TSK lists " << it->first;
    } else {
      EXPECT_EQ(match->second.directory, it->second.directory) << it->first;
      EXPECT_EQ(match->second.deleted, it->second.deleted) << it->first;
      if (!it->second.directory) {
        EXPECT_EQ(match->second.size, it->second.size) << it->first;
      }
      ours.erase(match);
    }
    it = tsk.erase(it);
  }
  for (const auto& [path, row] : ours) EXPECT_TRUE(c.onlyOurs.count(path) != 0) << "only we list " << path;
}

std::string StreamSha256(PItemData item) {
  auto* stream = static_cast<fse::TCommonStream*>(item->Reserved3)->GetStream();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(item->lStreamDataSize));
  stream->Seek(0, fse::SeekOrigin::Begin);
  EXPECT_EQ(stream->Read(bytes.data(), static_cast<std::int64_t>(bytes.size())), +item->lStreamDataSize);
  return testsupport::Sha256Hex(bytes);
}

// TSK too takes a deleted file's clusters as contiguous from its first one, so the bytes agree.
TEST_P(FatCorpus, DeletedContentAgreesWithIcat) {
  if (!testsupport::HaveTool("icat")) GTEST_SKIP() << "icat (The Sleuth Kit) is not installed";
  const CorpusCase& c = GetParam();
  REQUIRE_CORPUS(image, c.image);
  auto volume = OpenImage(image);
  std::map<std::string, PItemData> ours;
  for (const PItemData item : fattest::ListTree(*volume)) {
    const std::string path = Lower(fattest::RelativePath(item));
    ours.emplace(c.tskCutsLongNames ? CutLikeTsk(path) : path, item);
  }
  for (const auto& [path, row] : FlsRows(image, c.fsType, c.tskCutsLongNames)) {
    if (!row.deleted || row.directory || row.size == 0 || c.onlyTsk.count(path) != 0) continue;
    const auto found = ours.find(path);
    ASSERT_NE(found, ours.end()) << path;
    std::vector<std::string> argv{"icat"};
    if (!c.fsType.empty()) argv.insert(argv.end(), {"-f", c.fsType});
    argv.insert(argv.end(), {image.string(), row.inode});
    const testsupport::CommandResult icat = testsupport::RunCommand(argv);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(icat.output.data()),
                                              icat.output.size());
    EXPECT_EQ(StreamSha256(found->second), testsupport::Sha256Hex(bytes)) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Images, FatCorpus,
    ::testing::Values(CorpusCase{"dftt02-fat-kwsrch/fat-img-kw.dd.gz", "", {}, {}},
                      CorpusCase{"dftt05-fat12-daylight/daylight.dd.gz", "", {}, {}},
                      // The deleted _P1's first cluster now holds dir2's records: TSK lists dir2's frag3.dat a
                      // second time below _P1; we keep each record once, where it sits for sure.
                      CorpusCase{"dftt06-fat-undel/6-fat-undel.dd.gz",
                                 "",
                                 {"system volume information/_restore{a25f48ca-6632-4143-8ef8-3586a84ab5af}/_p1/"
                                  "frag3.dat"},
                                 {}},
                      CorpusCase{"dftt09-fat-label/9-fat-label.dd.gz", "", {}, {}},
                      CorpusCase{"dissect-fat12/fat12.bin.gz", "", {}, {}},
                      CorpusCase{"dissect-fat16/fat16.bin.gz", "", {}, {}},
                      CorpusCase{"gofat-fat12-lfn/fat12.dd", "", {}, {}},
                      CorpusCase{"dfirntfs-fat12/fat12.raw.gz", "", {}, {}},
                      CorpusCase{"dfirntfs-fat16/fat16.raw.gz", "", {}, {}},
                      CorpusCase{"dfirntfs-fat32-full/fat32_full_test.raw.gz", "", {}, {}, true},
                      CorpusCase{"dfirntfs-fat32-deleted-dir/fat_deleted_dir.raw.gz", "", {}, {}},
                      CorpusCase{"dfirntfs-fat16-deleted-dir/fat_deleted_dir_2.raw.gz", "", {}, {}},
                      CorpusCase{"dfirntfs-fat16-orphan-dir/fat_dir.raw.gz", "", {}, {}},
                      CorpusCase{"dfirntfs-fat16-realloc/fat16_moved.raw.gz", "", {}, {}},
                      CorpusCase{"dfirntfs-fat32-small/fat32_small.raw.gz", "fat32", {}, {}}),
    [](const ::testing::TestParamInfo<CorpusCase>& param) {
      std::string name = param.param.image.substr(0, param.param.image.find('/'));
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace

namespace {

// DFTT #5: FAT stores local wall-clock time; it is handed on as it stands, so a winter and a summer time
// keep their hours (no daylight-saving shift between them).
TEST(FatCorpusTimes, WallClockTimesAreNotShifted) {
  REQUIRE_CORPUS(image, "dftt05-fat12-daylight/daylight.dd.gz");
  auto volume = OpenImage(image);
  const auto items = fattest::ListTree(*volume);
  const PItemData winter = fattest::FindByPath(items, "winter.txt");
  const PItemData summer = fattest::FindByPath(items, "summer.txt");
  ASSERT_NE(winter, nullptr);
  ASSERT_NE(summer, nullptr);
  EXPECT_EQ(fse::FileTimeToIsoString(winter->lModifiedTime), "2004-01-01 14:00:02");
  EXPECT_EQ(fse::FileTimeToIsoString(winter->lCreateTime), "2004-01-01 14:00:00");
  EXPECT_EQ(fse::FileTimeToIsoString(summer->lModifiedTime), "2004-06-01 15:00:04");
  EXPECT_EQ(fse::FileTimeToIsoString(summer->lLastReadTime), "2004-06-01 00:00:00");
}

}  // namespace
