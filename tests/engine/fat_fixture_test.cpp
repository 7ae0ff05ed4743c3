// The FAT reader against the project's fixture images, whose manifests say what each file held: live
// files read back through their chains, deleted contiguous files through their first cluster, both
// byte for byte; overwritten files are rated below 100.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "fat_test_support.h"
#include "support/sha256.h"

namespace {

using fattest::OpenImage;
using testsupport::ManifestRow;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string FolderPath(const std::string& path) {
  return path.back() == '\\' ? path.substr(0, path.size() - 1) : path;
}

// The path under which we list a manifest row: a deleted short name has lost its first character, which
// shows as "_"; folders on the way are looked up the same way.
std::string ExpectedPath(const std::string& manifestPath, const std::map<std::string, ManifestRow>& rows) {
  std::string result;
  std::string prefix;
  std::stringstream parts(FolderPath(manifestPath).substr(1));
  std::string part;
  while (std::getline(parts, part, '\\')) {
    prefix += "\\" + part;
    auto row = rows.find(prefix);
    if (row == rows.end()) row = rows.find(prefix + "\\");
    const bool lostFirst = row != rows.end() && row->second.state != "live" && row->second.HasNote("shortname");
    result += (result.empty() ? "" : "/") + (lostFirst ? "_" + part.substr(1) : part);
  }
  return Lower(result);
}

std::string StreamSha256(PItemData item) {
  auto* stream = static_cast<fse::TCommonStream*>(item->Reserved3)->GetStream();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(item->lStreamDataSize));
  stream->Seek(0, fse::SeekOrigin::Begin);
  EXPECT_EQ(stream->Read(bytes.data(), static_cast<std::int64_t>(bytes.size())), +item->lStreamDataSize);
  return testsupport::Sha256Hex(bytes);
}

// Overwritten rows whose clusters a live file holds now (see tests/fixtures/make-fat.sh).
const std::set<std::string> kOverwrittenByLiveFile = {"\\Frag\\part-1.dat", "\\Frag\\part-3.dat", "\\Frag\\part-5.dat",
                                                      "\\Overwritten\\victim-full.txt",
                                                      "\\Overwritten\\victim-part.txt"};

class FatFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(FatFixture, EveryManifestRowIsFoundWithItsContent) {
  REQUIRE_FIXTURE(image, GetParam());
  auto volume = OpenImage(image);
  std::map<std::string, PItemData> ours;
  for (const PItemData item : fattest::ListTree(*volume)) ours.emplace(Lower(fattest::RelativePath(item)), item);
  std::map<std::string, ManifestRow> rows;
  for (const ManifestRow& row : testsupport::LoadManifest(GetParam())) rows.emplace(row.path, row);
  ASSERT_FALSE(rows.empty());
  for (const auto& [path, row] : rows) {
    const auto found = ours.find(ExpectedPath(path, rows));
    if (row.state == "overwritten") {
      // Its record may be gone too. The FAT tells only of clusters in use again: files overwritten by a
      // file that was deleted in turn look untouched to it.
      if (found == ours.end()) continue;
      if (kOverwrittenByLiveFile.count(path) != 0) {
        EXPECT_LT(+found->second->wQuality, 100) << path;
      }
      ours.erase(found);
      continue;
    }
    ASSERT_NE(found, ours.end()) << "not found: " << path << " as " << ExpectedPath(path, rows);
    const PItemData item = found->second;
    EXPECT_EQ(item->bisDirectory != 0, row.kind == "dir") << path;
    EXPECT_EQ(item->bisDeleted != 0, row.state == "deleted") << path;
    if (row.kind == "file") {
      EXPECT_EQ(+item->lStreamDataSize, row.size) << path;
      // A deleted fragmented file's chain is gone: read contiguously, it cannot come back whole.
      if (row.state == "live" || !row.HasNote("fragmented")) {
        EXPECT_EQ(StreamSha256(item), row.sha256) << path;
        // The story writes files in pieces (movie.avi lives so): a deleted file's reading is a guess,
        // unless it has nothing to read.
        EXPECT_EQ(+item->wQuality, row.state == "live" || row.size == 0 ? 100 : 98) << path;
      }
    }
    ours.erase(found);
  }
  for (const auto& [path, item] : ours) ADD_FAILURE() << "not in the manifest: " << path;
}

INSTANTIATE_TEST_SUITE_P(Images, FatFixture, ::testing::Values("fat12-basic", "fat16-basic", "fat32-basic"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
