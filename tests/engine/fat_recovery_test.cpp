// Recovery beyond contiguous first clusters, on a small FAT32 volume written by mtools with seeded
// contents: a deleted folder that grew over many clusters in between its files' data, a deleted folder
// whose first cluster a new file took (its later clusters are lost directory clusters), a deleted file
// written around another one, and a deleted empty file. Every deleted original is compared with what
// the reader gives back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

#include "fat_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using fattest::Enumerate;
using fattest::OpenImage;
using fattest::Options;

std::string Sha256Of(const std::vector<std::uint8_t>& bytes) {
  return testsupport::Sha256Hex(bytes);
}

// mtools follows FAT32's next-free hint; cleared, it allocates first-fit from cluster 2 again.
const std::string kForgetNextFree =
    "printf '\\377\\377\\377\\377' | dd of=\"$0\" bs=1 seek=1004 conv=notrunc status=none; ";

std::vector<std::uint8_t> StreamBytes(PItemData item) {
  auto* stream = static_cast<fse::TCommonStream*>(item->Reserved3)->GetStream();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(item->lStreamDataSize));
  stream->Seek(0, fse::SeekOrigin::Begin);
  EXPECT_EQ(stream->Read(bytes.data(), static_cast<std::int64_t>(bytes.size())), +item->lStreamDataSize);
  return bytes;
}

// The deleted files (not folders) of the whole volume, by their size.
std::map<std::int64_t, PItemData> DeletedFilesBySize(fse::TFATVolume& volume) {
  std::map<std::int64_t, PItemData> bySize;
  for (const PItemData item : Enumerate(volume, Options(FSE_PARENT_WHOLE_VOLUME, -1, true))) {
    if (item->bisDeleted && !item->bisDirectory) bySize[+item->lStreamDataSize] = item;
  }
  return bySize;
}

class FatRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy"))
      GTEST_SKIP() << "dosfstools/mtools missing";
    work_ = testsupport::ScratchDir("fat-recovery");
    image_ = work_ / "recovery.img";
    std::mt19937 random(1414);
    for (const char* folder : {"intact", "over", "keep"}) fs::create_directories(work_ / folder);
    for (int i = 0; i < 30; ++i)
      Put("intact", "Intact file " + std::to_string(i) + ".txt", 100 + random() % 2900, random);
    for (int i = 0; i < 20; ++i) Put("over", "Lost file " + std::to_string(i) + ".txt", 100 + random() % 2900, random);
    Put("keep", "Alpha part.bin", 1536, random);
    Put("keep", "Bravo part.bin", 1024, random);
    Put("keep", "Charlie part.bin", 1536, random);
    Put("keep", "Delta around.bin", 2500, random);
    Put("keep", "Empty file.txt", 0, random);
    const std::string script =
        "set -e; export MTOOLS_SKIP_CHECK=1; cd \"$1\"; mkfs.fat -F 32 -s 1 -C \"$0\" 36864 >/dev/null; "
        "mmd -i \"$0\" ::/Keep ::/Over ::/Intact; "
        "mcopy -i \"$0\" intact/* ::/Intact/; mcopy -i \"$0\" over/* ::/Over/; "
        "mcopy -i \"$0\" 'keep/Alpha part.bin' 'keep/Bravo part.bin' 'keep/Charlie part.bin' "
        "'keep/Empty file.txt' ::/Keep/; "
        "mdel -i \"$0\" '::/Keep/Bravo part.bin'; " +
        kForgetNextFree + "mcopy -i \"$0\" 'keep/Delta around.bin' ::/Keep/; " +
        "mdeltree -i \"$0\" ::/Intact ::/Over; mdel -i \"$0\" '::/Keep/Delta around.bin' '::/Keep/Empty file.txt'; " +
        kForgetNextFree + "printf '%0500d' 0 > new.txt; mcopy -i \"$0\" new.txt ::/Keep/;";
    const auto result = testsupport::RunCommand({"sh", "-c", script, image_.string(), work_.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }

  void Put(const std::string& folder, const std::string& name, std::size_t size, std::mt19937& random) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    std::ofstream(work_ / folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    originals_[folder + "/" + name] = Sha256Of(bytes);
  }

  fs::path work_;
  fs::path image_;
  std::map<std::string, std::string> originals_;  // folder/name -> sha256
};

TEST_F(FatRecovery, DeletedFilesComeBackAsTheyWere) {
  auto volume = OpenImage(image_);
  std::set<std::string> known;
  for (const auto& [name, sha] : originals_) known.insert(sha);
  std::map<std::string, PItemData> byPath;
  std::set<std::string> recovered;
  for (const PItemData item : Enumerate(*volume, Options(FSE_PARENT_WHOLE_VOLUME, -1, true))) {
    if (item->bisDirectory) continue;
    const std::string sha = Sha256Of(StreamBytes(item));
    byPath[fattest::RelativePath(item)] = item;
    if (item->wQuality >= 99) {
      EXPECT_TRUE(known.count(sha) != 0) << fattest::RelativePath(item) << " rated " << item->wQuality;
    }
    recovered.insert(sha);
  }
  // The intact deleted folder keeps every file, under its real path.
  for (int i = 0; i < 30; ++i) {
    const std::string name = "Intact file " + std::to_string(i) + ".txt";
    const auto found = byPath.find("Intact/" + name);
    ASSERT_NE(found, byPath.end()) << name;
    EXPECT_EQ(Sha256Of(StreamBytes(found->second)), originals_["intact/" + name]) << name;
    EXPECT_EQ(+found->second->wQuality, 100) << name;
  }
  // The folder whose first cluster is gone: what its later clusters list is lost but found.
  int lost = 0;
  for (int i = 0; i < 20; ++i) lost += recovered.count(originals_["over/Lost file " + std::to_string(i) + ".txt"]);
  EXPECT_GE(lost, 15) << "all but the files listed in the overwritten first cluster";
  for (const auto& [path, item] : byPath) {
    if (path.starts_with("Unknown Files and Folders/")) {
      EXPECT_TRUE(path.starts_with("Unknown Files and Folders/Unknown Folder (")) << path;
    }
  }
  // Written around the file in use after it: taken around it again, rated below 99 since that is a guess.
  // Its new record took slots of the one deleted before, which cut its long name short; TSK reads it alike.
  const PItemData delta = byPath["Keep/Delta around."];
  ASSERT_NE(delta, nullptr);
  EXPECT_EQ(Sha256Of(StreamBytes(delta)), originals_["keep/Delta around.bin"]);
  EXPECT_LT(+delta->wQuality, 99);
  EXPECT_GT(+delta->wQuality, 0);
  // An empty deleted file is an entry like any other.
  const PItemData empty = byPath["Keep/Empty file.txt"];
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(+empty->lStreamDataSize, 0);
  EXPECT_EQ(+empty->wQuality, 100);
  EXPECT_TRUE(empty->bisDeleted);
}

// A file written around another one whose record a later file took: when both are deleted, nothing on
// the volume claims the clusters in between, so the file reads contiguously over the other one's data.
// One of the two live files of more than one cluster lies in pieces: this volume's files were written
// around others, so no deleted file rates 99 or more (the intact deleted folders of FatRecovery, on a
// volume without such files, rate 100).
TEST(FatRecoveryRecordReused, OnAVolumeWrittenInPiecesNoDeletedFileRates99) {
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy"))
    GTEST_SKIP() << "dosfstools/mtools missing";
  const fs::path work = testsupport::ScratchDir("fat-record-reused");
  const fs::path image = work / "reused.img";
  std::mt19937 random(1415);
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& [name, size] : std::map<std::string, std::size_t>{
           {"S", 300}, {"P", 1000}, {"G", 2000}, {"Q", 1000}, {"R", 1000}, {"A", 3000}, {"L", 2000}, {"N", 0}}) {
    std::vector<std::uint8_t>& bytes = files[name];
    bytes.resize(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    std::ofstream(work / (name + ".BIN"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
  }
  // S, P, G, Q, R in a row; A fills P's hole and goes on past R; L fills Q's hole and goes on past A;
  // the empty N takes G's record; A and S are deleted.
  const std::string script =
      "set -e; export MTOOLS_SKIP_CHECK=1; cd \"$1\"; mkfs.fat -F 32 -s 1 -C \"$0\" 36864 >/dev/null; "
      "mcopy -i \"$0\" S.BIN P.BIN G.BIN Q.BIN R.BIN ::/; mdel -i \"$0\" ::/P.BIN; " +
      kForgetNextFree + "mcopy -i \"$0\" A.BIN ::/; mdel -i \"$0\" ::/Q.BIN; " + kForgetNextFree +
      "mcopy -i \"$0\" L.BIN ::/; mdel -i \"$0\" ::/G.BIN; mcopy -i \"$0\" N.BIN ::/; "
      "mdel -i \"$0\" ::/A.BIN ::/S.BIN";
  const auto made = testsupport::RunCommand({"sh", "-c", script, image.string(), work.string()});
  ASSERT_EQ(made.exitCode, 0) << made.output;

  auto volume = OpenImage(image);
  std::map<std::int64_t, PItemData> deletedBySize = DeletedFilesBySize(*volume);
  ASSERT_EQ(deletedBySize.size(), 2u);
  const PItemData around = deletedBySize[3000];
  ASSERT_NE(around, nullptr);
  EXPECT_NE(Sha256Of(StreamBytes(around)), Sha256Of(files["A"])) << "G's data lies in between";
  EXPECT_LT(+around->wQuality, 99);
  // Whole here, but a file written in pieces could have taken and freed its cluster as well.
  const PItemData single = deletedBySize[300];
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(Sha256Of(StreamBytes(single)), Sha256Of(files["S"]));
  EXPECT_EQ(+single->wQuality, 98);
}

// A deleted file over whose first clusters two later files were written and deleted: it loses those
// clusters (and as many again, where they may have been written around it), not everything from the
// first later file on.
TEST(FatRecoveryRecordReused, AFileInsideAnotherCostsItOnlyTheClustersAround) {
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy"))
    GTEST_SKIP() << "dosfstools/mtools missing";
  const fs::path work = testsupport::ScratchDir("fat-inside-another");
  const fs::path image = work / "inside.img";
  for (const auto& [name, size] : std::map<std::string, std::size_t>{{"A", 20 * 512}, {"P", 5 * 512}, {"B", 512}}) {
    std::ofstream(work / (name + ".BIN"), std::ios::binary) << std::string(size, name[0]);
  }
  // A in a folder of its own (so that its record stays), on 20 clusters; then P on A's first 5 and B on the
  // next one.
  const std::string script =
      "set -e; export MTOOLS_SKIP_CHECK=1; cd \"$1\"; mkfs.fat -F 32 -s 1 -C \"$0\" 36864 >/dev/null; "
      "mmd -i \"$0\" ::/D; mcopy -i \"$0\" A.BIN ::/D/; mdel -i \"$0\" ::/D/A.BIN; " +
      kForgetNextFree + "mcopy -i \"$0\" P.BIN B.BIN ::/; mdel -i \"$0\" ::/P.BIN ::/B.BIN";
  const auto made = testsupport::RunCommand({"sh", "-c", script, image.string(), work.string()});
  ASSERT_EQ(made.exitCode, 0) << made.output;

  auto volume = OpenImage(image);
  std::map<std::int64_t, PItemData> deletedBySize = DeletedFilesBySize(*volume);
  ASSERT_EQ(deletedBySize.size(), 3u);
  const PItemData a = deletedBySize[20 * 512];
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(+a->wQuality, 50) << "P's 5 and B's 1 cluster, each reaching as far again: 10 of 20";
}

}  // namespace
