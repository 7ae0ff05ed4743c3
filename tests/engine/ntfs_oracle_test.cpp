// The deleted files we find, and the bytes we recover from them, against The Sleuth Kit on every NTFS
// fixture and corpus image.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "ntfs_test_support.h"

namespace {

using namespace ntfstest;
namespace fs = std::filesystem;

// One image under test; a fixture that is absent fails the case, while a corpus image that is
// absent skips it. When storedFls is null, fls is run on the image instead of a stored listing
// being read.
struct OracleCase {
  const char* name;
  const char* image;  // fixture name, or corpus path
  bool fixture;
  const char* storedFls;  // corpus: stored `fls -r -d -p` output; nullptr: run fls
  const char* fsType;     // -f for the peer tools, "" when they detect the volume themselves
};

// The four fixtures have fls run live on them. Every corpus image carries its stored deleted-file
// listing. Only dftt10 names its file system type for fls and icat.
const OracleCase kCases[] = {
    {"ntfs-basic", "ntfs-basic", true, nullptr, ""},
    {"ntfs-4k-sector", "ntfs-4k-sector", true, nullptr, ""},
    {"ntfs-cluster-512", "ntfs-cluster-512", true, nullptr, ""},
    {"ntfs-cluster-64k", "ntfs-cluster-64k", true, nullptr, ""},
    {"dftt07", "dftt07-ntfs-undel/7-ntfs-undel.dd.gz", false, "dftt07-ntfs-undel/7-ntfs-undel.fls-deleted.txt", ""},
    {"dftt08", "dftt08-ntfs-jpeg/8-jpeg-search.dd.gz", false, "dftt08-ntfs-jpeg/8-jpeg-search.fls-deleted.txt", ""},
    {"dftt10", "dftt10-ntfs-ext2-overlay/10-ntfs-part1.dd.gz", false,
     "dftt10-ntfs-ext2-overlay/10-ntfs-part1.fls-deleted.txt", "ntfs"},
    {"gontfs", "gontfs-win-ntfs/test.ntfs.dd.gz", false, "gontfs-win-ntfs/test.ntfs.fls-deleted.txt", ""},
    {"dissect", "dissect-ntfs-win/ntfs.bin.gz", false, "dissect-ntfs-win/ntfs.fls-deleted.txt", ""},
    {"grr-p1", "grr-ntfs-ads/ntfs_img-p1.dd.gz", false, "grr-ntfs-ads/ntfs_img-p1.fls-deleted.txt", ""},
    {"ntfsrs", "ntfsrs-testfs1/testfs1.gz", false, "ntfsrs-testfs1/testfs1.fls-deleted.txt", ""},
    {"attrlist", "dfirntfs-ntfs3-attrlist/ntfs3_attrlist.raw.gz", false,
     "dfirntfs-ntfs3-attrlist/ntfs3_attrlist.fls-deleted.txt", ""},
};

// Reads the whole file as text. A missing file gives an empty string, and with an empty peer
// listing every path we enumerate would then be reported as "fls lacks".
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds "tool [-f type] image". Callers add options at index 1, before the image, or append an
// inode after it.
std::vector<std::string> PeerCommand(const char* tool, const OracleCase& c, const fs::path& image) {
  std::vector<std::string> argv{tool};
  if (c.fsType[0] != 0) argv.insert(argv.end(), {"-f", c.fsType});
  argv.push_back(image.string());
  return argv;
}

class NtfsOracle : public ::testing::TestWithParam<OracleCase> {};

// Compares our deleted names with fls in both directions. For each fully recoverable file, it
// compares our size and SHA-256 with icat's output. Finally it checks that the image hash is
// unchanged.
TEST_P(NtfsOracle, DeletedNamesAndBytesAgreeWithTheSleuthKit) {
  const OracleCase& c = GetParam();
  std::optional<fs::path> found = c.fixture ? testsupport::FixtureImage(c.image) : testsupport::CorpusImage(c.image);
  if (!found && !c.fixture) GTEST_SKIP() << "corpus image not available: " << testsupport::CorpusDir() / c.image;
  ASSERT_TRUE(found) << "fixture image missing: " << c.image;
  if (!testsupport::HaveTool("fls")) GTEST_SKIP() << "The Sleuth Kit (fls, icat) is not installed";
  const fs::path image = *found;
  // The hash is taken before anything opens the image, so the final check shows that neither our
  // engine nor the peer tools wrote to it.
  const std::string before = testsupport::Sha256OfFile(image);

  std::string flsOutput;
  if (c.storedFls != nullptr) {
    flsOutput = ReadText(testsupport::CorpusDir() / c.storedFls);
  } else {
    std::vector<std::string> argv = PeerCommand("fls", c, image);
    // The flags go straight after the tool name, giving "fls -r -d -p [-f ntfs] image": recursive,
    // deleted entries only, full paths.
    argv.insert(argv.begin() + 1, {"-r", "-d", "-p"});
    flsOutput = testsupport::RunCommand(argv).output;
  }
  const auto peer = ParseFlsDeleted(flsOutput);

  Opened v = Open(image);
  ASSERT_EQ(v.code, 0);
  _EnumOptions o = Options(FSE_PARENT_WHOLE_VOLUME);
  // Streams are enumerated so that their entries can match the stream lines in the fls listing.
  o.enumalternatedatastreams = 1;
  std::map<std::string, PItemData> ours;
  for (PItemData item : Enumerate(*v.volume, o)) {
    // Nameless records (placeholders, never-used reserved records) have no path to compare.
    if (item->strFullPath != nullptr) ours[FlsPath(*item)] = item;
  }
  // Missing in either direction is reported separately, so extra entries and lost entries show up
  // with their own message.
  for (const auto& [path, inode] : peer) EXPECT_TRUE(ours.contains(path)) << c.name << ": we miss " << path;
  for (const auto& [path, item] : ours) EXPECT_TRUE(peer.contains(path)) << c.name << ": fls lacks " << path;

  for (const auto& [path, inode] : peer) {
    const auto it = ours.find(path);
    // Only files with quality 99 or above are byte-compared. Directories, and files not matched by
    // path, are left to the name checks above.
    if (it == ours.end() || it->second->bisDirectory || it->second->wQuality < 99) continue;
    // An empty stream needs no icat run; reading it must simply give no bytes.
    if (it->second->lStreamDataSize == 0) {
      EXPECT_TRUE(ReadAll(*it->second).empty()) << c.name << ": " << path;
      continue;
    }
    std::vector<std::string> argv = PeerCommand("icat", c, image);
    // The inode address from the fls listing is the one icat reads, so both tools point at the
    // same record and stream.
    argv.push_back(inode);
    const std::string expected = testsupport::RunCommand(argv).output;
    bool complete = false;
    // complete must come back true: a short read that happens to hash equal is still a failure.
    const auto bytes = ReadAll(*it->second, &complete);
    EXPECT_TRUE(complete) << c.name << ": " << path;
    EXPECT_EQ(it->second->lStreamDataSize, std::ssize(expected)) << c.name << ": " << path;
    EXPECT_EQ(testsupport::Sha256Hex(bytes),
              testsupport::Sha256Hex({reinterpret_cast<const std::uint8_t*>(expected.data()), expected.size()}))
        << c.name << ": " << path;
  }
  // The volume is released before hashing, so the image is not still held open by the engine while
  // it is read.
  v.volume.reset();
  EXPECT_EQ(testsupport::Sha256OfFile(image), before);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_';
// for example, "ntfs-cluster-64k" becomes "ntfs_cluster_64k".
INSTANTIATE_TEST_SUITE_P(Images, NtfsOracle, ::testing::ValuesIn(kCases), [](const auto& testInfo) {
  std::string name = testInfo.param.name;
  for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
