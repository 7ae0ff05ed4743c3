// The NTFS deep scan: MFT records found on the volume outside the MFT the scan read. After a quick format
// they are the old file system's files, at their old paths; with an MFT whose start is gone they are all
// there is. They come as deleted entries and never repeat what the current MFT holds.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "ntfs_test_support.h"

namespace {

namespace fs = std::filesystem;
using ntfstest::Options;
using ntfstest::Utf8;
using testsupport::Enumerate;

struct Listed {
  PItemData item = nullptr;
  int times = 0;
};

ntfstest::Opened OpenDeep(const fs::path& image) {
  ntfstest::Opened opened{std::make_unique<fse::TNTFSVolume>(), -1};
  opened.code = opened.volume->OpenVolume(testsupport::DriveLetterFor(image), true, true);
  return opened;
}

// Every entry below the root by its path as the manifest writes it ("\docs\a.txt", folders with '\').
std::map<std::string, Listed> ListByPath(fse::TNTFSVolume& volume) {
  std::map<std::string, Listed> listed;
  _EnumOptions below = Options(volume.RootEntry()->lEntryID, volume.RootEntry()->lEntryIDEx);
  below.bRecurseFolders = 1;
  for (const PItemData item : Enumerate(volume, below)) {
    std::string path = Utf8(item->strFullPath);
    if (path.size() >= 2 && path[1] == ':') path = path.substr(2);
    const std::string stream = Utf8(item->strDataStreamName);
    if (!stream.empty()) path += ":" + stream;
    Listed& entry = listed[path];
    entry.item = item;
    ++entry.times;
  }
  return listed;
}

std::string ContentSha(const _ItemData& item) {
  bool complete = false;
  const auto bytes = ntfstest::ReadAll(item, &complete);
  return complete ? testsupport::Sha256Hex(bytes) : "incomplete";
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
}

std::int64_t Field64(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::int64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::int64_t>(bytes.at(at + i)) << (8 * i);
  return value;
}

TEST(NtfsDeepScan, QuickFormattedVolumeGivesBackTheOldFilesAtTheirPaths) {
  REQUIRE_FIXTURE(image, "ntfs-reformatted");
  const auto manifest = testsupport::LoadManifest("ntfs-reformatted");
  auto deep = OpenDeep(image);
  ASSERT_EQ(deep.code, 0);
  const auto listed = ListByPath(*deep.volume);
  int oldFiles = 0;
  for (const auto& row : manifest) {
    const auto found = listed.find(row.path);
    if (row.HasNote("recordlost")) {
      EXPECT_EQ(found, listed.end()) << row.path << ": its record was overwritten, nothing can name it";
      continue;
    }
    ASSERT_NE(found, listed.end()) << row.path;
    EXPECT_EQ(found->second.times, 1) << row.path;
    const _ItemData& item = *found->second.item;
    EXPECT_EQ(item.bisDeleted != 0, row.HasNote("formatted")) << row.path;
    EXPECT_EQ(item.bisDirectory != 0, row.kind == "dir") << row.path;
    if (row.kind != "file") continue;
    EXPECT_EQ(+item.lStreamDataSize, row.size) << row.path;
    if (row.state == "overwritten") continue;
    EXPECT_EQ(ContentSha(item), row.sha256) << row.path;
    EXPECT_GT(+item.wQuality, 0) << row.path << ": its clusters are free in the new bitmap";
    oldFiles += row.HasNote("formatted") ? 1 : 0;
  }
  EXPECT_GE(oldFiles, 30);
}

TEST(NtfsDeepScan, ListsNothingTwiceAndLeavesTheNormalScanAsItWas) {
  REQUIRE_FIXTURE(image, "ntfs-reformatted");
  auto normal = ntfstest::Open(image);
  ASSERT_EQ(normal.code, 0);
  const auto before = ListByPath(*normal.volume);
  ASSERT_TRUE(before.contains("\\setup notes.txt"));
  for (const auto& [path, entry] : before) {
    EXPECT_EQ(path.find("Projects"), std::string::npos) << path << ": the normal scan sees only the new volume";
  }
  auto deep = OpenDeep(image);
  ASSERT_EQ(deep.code, 0);
  const auto after = ListByPath(*deep.volume);
  for (const auto& [path, entry] : after) EXPECT_EQ(entry.times, 1) << path;
  for (const auto& [path, entry] : before) {
    const auto again = after.find(path);
    ASSERT_NE(again, after.end()) << path;
    EXPECT_EQ(again->second.item->bisDeleted, entry.item->bisDeleted) << path;
    EXPECT_EQ(+again->second.item->lEntryID, +entry.item->lEntryID) << path;
  }
  EXPECT_GT(deep.volume->Stats().ideletedfiles, normal.volume->Stats().ideletedfiles + 25);
  EXPECT_EQ(deep.volume->Stats().itotalfiles, normal.volume->Stats().itotalfiles);
}

// The MFT's first clusters and the first cluster of its mirror zeroed: the MFT cannot be found, and
// the normal scan gives up. The records after the zeroed part are found on the volume.
TEST(NtfsDeepScan, MftWithZeroedStartIsFoundRecordByRecord) {
  REQUIRE_FIXTURE(fixture, "ntfs-basic");
  const fs::path image = testsupport::ScratchDir("ntfs-deep-zeroed-mft") / "zeroed.img";
  auto bytes = ReadFile(fixture);
  ASSERT_GT(bytes.size(), 65536u);
  const std::int64_t cluster = std::int64_t{bytes[11] | bytes[12] << 8} * bytes[13];
  const std::int64_t mft = Field64(bytes, 0x30) * cluster;
  const std::int64_t mirror = Field64(bytes, 0x38) * cluster;
  constexpr std::int64_t kZeroedRecords = 40;  // system records and the root: user files start at 64
  std::fill_n(bytes.begin() + mft, kZeroedRecords * 1024, 0);
  std::fill_n(bytes.begin() + mirror, cluster, 0);
  WriteFile(image, bytes);

  EXPECT_NE(ntfstest::Open(image).code, 0);
  auto deep = OpenDeep(image);
  ASSERT_EQ(deep.code, fse::kErrorSectorCorrupt);
  EXPECT_FALSE(deep.volume->DamageNotes().empty());
  const auto listed = ListByPath(*deep.volume);
  int files = 0;
  for (const auto& row : testsupport::LoadManifest("ntfs-basic")) {
    if (row.kind == "stream" || row.state == "overwritten" || row.HasNote("compressed") || row.HasNote("sparse")) {
      continue;
    }
    const auto found = listed.find(row.path);
    ASSERT_NE(found, listed.end()) << row.path;
    EXPECT_TRUE(found->second.item->bisDeleted) << row.path << ": no MFT vouches for it any more";
    if (row.kind != "file") continue;
    EXPECT_EQ(ContentSha(*found->second.item), row.sha256) << row.path;
    ++files;
  }
  EXPECT_GE(files, 20);
}

}  // namespace
