// Listing and querying a scanned FAT volume: the special parents, every filter, the records handed out,
// the folder questions and the lookup by path.
#include <gtest/gtest.h>

#include <set>

#include "fat/fat_data_stream.h"
#include "fat_test_support.h"
#include "support/sha256.h"

namespace {

using fattest::Enumerate;
using fattest::OpenImage;
using fattest::Options;
using fattest::RelativePath;

class FatListing : public ::testing::Test {
 protected:
  // Opens the fat16-basic fixture for each test and keeps the listing of its tree that was taken
  // right after the scan. A missing fixture is a fatal failure in SetUp, so the test body does not
  // run.
  void SetUp() override {
    const auto image = testsupport::FixtureImage("fat16-basic");
    ASSERT_TRUE(image.has_value()) << "fixture image missing: fat16-basic";
    volume_ = OpenImage(*image);
    // tree_ is the reference listing: later tests compare a fresh listing with it, pointer for
    // pointer.
    tree_ = fattest::ListTree(*volume_);
  }
  // A path the tree lacks is reported as a non-fatal failure, and null is still returned to the
  // caller.
  PItemData Item(const std::string& path) const {
    const PItemData item = fattest::FindByPath(tree_, path);
    EXPECT_NE(item, nullptr) << path;
    return item;
  }
  // Collected into a set, so the order of the listing and any repeats do not affect the
  // comparison.
  std::set<std::string> Paths(const _EnumOptions& options, _EnumResult* result = nullptr) const {
    std::set<std::string> paths;
    for (const PItemData item : Enumerate(*volume_, options, result)) paths.insert(RelativePath(item));
    return paths;
  }
  _EnumOptions RootOptions(bool recurse) const {
    return Options(volume_->RootEntry()->lEntryID, volume_->RootEntry()->lEntryIDEx, recurse);
  }

  std::unique_ptr<fse::TFATVolume> volume_;
  std::vector<PItemData> tree_;
};

TEST_F(FatListing, WholeVolumeListsEveryDeletedEntryAndRewritesTheOptions) {
  // The -2 parent pair is passed with recursion off. The checks below show the volume turns it
  // into a recursive listing of deleted entries only.
  _EnumOptions options = Options(-2, -2, false);
  _EnumResult result{};
  const auto items = Enumerate(*volume_, options, &result);
  // The caller's record is changed in place.
  _EnumOptions seen = Options(-2, -2, false);
  // A second record goes straight to StartEnumeration so that its fields can be read after the
  // call has rewritten them.
  volume_->StartEnumeration(&seen);
  EXPECT_EQ(+seen.eEnumType, FSE_SET_BIT(et_deleted));
  EXPECT_EQ(+seen.bRecurseFolders, 1);
  EXPECT_EQ(+result.errorcode, 0);
  for (const PItemData item : items) EXPECT_TRUE(item->bisDeleted) << RelativePath(item);
  const _EnumResult& stats = volume_->Stats();
  // The counts in the result match the volume's Stats. The live totals stay zero because only
  // deleted entries were listed.
  EXPECT_EQ(+result.ideletedfiles, +stats.ideletedfiles);
  EXPECT_EQ(+result.ideletedfolders, +stats.ideletedfolders);
  EXPECT_EQ(result.itotalfiles + result.itotalfolders, 0);
  EXPECT_EQ(static_cast<std::int64_t>(items.size()), stats.ideletedfiles + stats.ideletedfolders);
}

TEST_F(FatListing, FailuresEndTheListingWithACode) {
  _EnumResult result{};
  // An id pair that names no folder lists nothing and sets kErrorParentNotFound. The same result
  // record is reused by each call.
  EXPECT_TRUE(Enumerate(*volume_, Options(12345, 64, true), &result).empty());
  EXPECT_EQ(+result.errorcode, fse::kErrorParentNotFound);
  _EnumOptions bad = RootOptions(true);
  // The unclosed bracket is what makes this mask invalid.
  std::u16string mask = u"[abc";
  bad.strWildMask = mask.data();
  EXPECT_TRUE(Enumerate(*volume_, bad, &result).empty());
  EXPECT_EQ(+result.errorcode, fse::kErrorInvalidMask);
  // Without a deep scan the unknown-files folder is empty.
  EXPECT_TRUE(Enumerate(*volume_, Options(-1, -1, true), &result).empty());
  // The error code is back to 0, so each call rewrites the result rather than keeping an earlier
  // failure.
  EXPECT_EQ(+result.errorcode, 0);
}

TEST_F(FatListing, Filters) {
  // The two patterns are split at "; " and matched without regard to case. For example, "*.jpg"
  // takes _MG_0001.JPG and "readme.*" takes README.TXT.
  std::u16string mask = u"*.jpg; readme.*";
  _EnumOptions byMask = RootOptions(true);
  byMask.strWildMask = mask.data();
  EXPECT_EQ(Paths(byMask), (std::set<std::string>{"README.TXT", "Photos/Holiday at the Beach.jpg",
                                                  "Photos/_MG_0001.JPG", "Photos/Thumbs/_humb01.jpg"}));

  _EnumOptions bySize = RootOptions(true);
  // Both bounds are inclusive: a range from 3000 to 3000 keeps files of exactly 3000 bytes,
  // report.txt among them.
  bySize.lSizeFrom = 3000;
  bySize.lSizeTo = 3000;
  EXPECT_EQ(Paths(bySize).count("Docs/report.txt"), 1u);
  for (const PItemData item : Enumerate(*volume_, bySize)) EXPECT_EQ(+item->lStreamDataSize, 3000);

  _EnumOptions noFolders = RootOptions(true);
  // A lower size bound of 1 leaves out every folder, as the loop checks.
  noFolders.lSizeFrom = 1;
  for (const PItemData item : Enumerate(*volume_, noFolders)) EXPECT_FALSE(item->bisDirectory) << RelativePath(item);

  _EnumOptions foldersOnly = RootOptions(true);
  // With the directory bit set both in the flags to check and in the flags wanted, only folders
  // come back.
  foldersOnly.eCheckFlags = FSE_SET_BIT(ff_directory);
  foldersOnly.eFileFlags = FSE_SET_BIT(ff_directory);
  const auto folders = Enumerate(*volume_, foldersOnly);
  EXPECT_FALSE(folders.empty());
  for (const PItemData item : folders) EXPECT_TRUE(item->bisDirectory) << RelativePath(item);

  _EnumOptions liveOnly = RootOptions(true);
  liveOnly.eEnumType = FSE_SET_BIT(et_nondeleted);
  for (const PItemData item : Enumerate(*volume_, liveOnly)) EXPECT_FALSE(item->bisDeleted) << RelativePath(item);

  const PItemData readme = Item("README.TXT");
  _EnumOptions byDate = RootOptions(true);
  // Both date bounds equal README's modified time. README itself is still listed, so the bounds
  // are inclusive.
  byDate.eDateType = dt_lastmodified;
  byDate.lDateFrom = readme->lModifiedTime;
  byDate.lDateTo = readme->lModifiedTime;
  for (const PItemData item : Enumerate(*volume_, byDate)) EXPECT_EQ(+item->lModifiedTime, +readme->lModifiedTime);
  EXPECT_EQ(Paths(byDate).count("README.TXT"), 1u);
}

TEST_F(FatListing, MinimumQualityKeepsFilesThatCanComeBack) {
  // On the whole volume, the 98 threshold drops victim-full.txt. The deleted _ETTER.TXT passes,
  // and folders pass whatever their rating.
  _EnumOptions options = Options(-2, -2, true);
  // 98: the fixture holds a live file in pieces, so no deleted file of it is rated higher.
  options.wMinQuality = 98;
  const auto items = Enumerate(*volume_, options);
  EXPECT_EQ(fattest::FindByPath(items, "Overwritten/victim-full.txt"), nullptr);
  EXPECT_NE(fattest::FindByPath(items, "Docs/_ETTER.TXT"), nullptr);
  EXPECT_NE(fattest::FindByPath(items, "Photos"), nullptr) << "folders carry no data and are not rated";
  for (const PItemData item : items) {
    if (!item->bisDirectory) {
      EXPECT_GE(+item->wQuality, 98);
    }
  }
}

TEST_F(FatListing, RecordsAreKeptAndFilledLikeTheEntry) {
  // A second listing returns the very same record pointers, so each entry has one record that is
  // handed out again.
  const auto again = fattest::ListTree(*volume_);
  EXPECT_EQ(again, tree_) << "the same entries give the same records";
  const PItemData letter = Item("Docs/_ETTER.TXT");
  const PItemData docs = Item("Docs");
  EXPECT_EQ(+letter->lParentFolderID, +docs->lEntryID);
  EXPECT_EQ(+letter->lParentFolderIDEx, +docs->lEntryIDEx);
  EXPECT_EQ(fattest::Utf8(letter->strFolder), fattest::Utf8(docs->strFullPath));
  // A file's main stream has no stream name. Reserved3 carries the TCommonStream whose data the
  // file holds: 6000 bytes here.
  EXPECT_TRUE(letter->strDataStreamName == nullptr);
  ASSERT_TRUE(letter->Reserved3 != nullptr);
  EXPECT_EQ(static_cast<fse::TCommonStream*>(letter->Reserved3)->GetStream()->Size(), 6000);
  // What a caller keeps in its own fields survives a later listing.
  letter->iIconIndex = 42;
  fattest::ListTree(*volume_);
  EXPECT_EQ(+letter->iIconIndex, 42);
  // A folder's figures count its live files only.
  EXPECT_EQ(+docs->lFolderBaseSize, 3000);
  // Docs holds 3000 bytes of its own files, and its subfolders add 5000, giving 8000. The root
  // total is its subfolders' totals plus two root files of 700 and 2500 bytes.
  EXPECT_EQ(+docs->lFolderTotalSize, 3000 + 5000);
  EXPECT_EQ(+volume_->RootEntry()->lFolderTotalSize,
            docs->lFolderTotalSize + Item("Юникод")->lFolderTotalSize + Item("中文")->lFolderTotalSize +
                Item("Long")->lFolderTotalSize + Item("Frag")->lFolderTotalSize +
                Item("Overwritten")->lFolderTotalSize + Item("Media")->lFolderTotalSize + 700 + 2500);
}

TEST_F(FatListing, RecursiveListingReportsDescendantsBeforeTheirFolder) {
  std::vector<std::string> order;
  for (const PItemData item : tree_) order.push_back(RelativePath(item));
  // Returns the path's position in the listing; a path missing from it gives order.size().
  const auto at = [&order](const std::string& path) {
    return std::find(order.begin(), order.end(), path) - order.begin();
  };
  EXPECT_LT(at("Docs/2023/Q1/plan.txt"), at("Docs/2023/Q1"));
  EXPECT_LT(at("Docs/2023/Q1"), at("Docs/2023"));
  EXPECT_LT(at("Docs/2023"), at("Docs"));
}

// Counts calls in the int behind the user pointer and asks to stop on the second one.
FseBool FSE_CALL StopAtSecond(PItemData, int64_t, int64_t, void* user) {
  return ++*static_cast<int*>(user) == 2;
}

TEST_F(FatListing, CallerCanStopTheListing) {
  int calls = 0;
  volume_->SetOnEnumerateCallBack(StopAtSecond);
  volume_->SetCallBackUserData(&calls);
  _EnumOptions options = RootOptions(true);
  // The listing ends after the second item, and the result carries kErrorCancelled rather than
  // success.
  const _EnumResult result = volume_->StartEnumeration(&options);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(+result.errorcode, fse::kErrorCancelled);
}

TEST_F(FatListing, FolderQueries) {
  const PItemData thumbs = Item("Photos/Thumbs");
  const PItemData docs = Item("Docs");
  // Thumbs holds only a deleted file, which still makes it non-empty. Q1 holds no deleted entries.
  EXPECT_FALSE(volume_->isFolderEmpty(thumbs)) << "a deleted file is still a file";
  EXPECT_TRUE(volume_->HasDeletedChilds(thumbs));
  EXPECT_FALSE(volume_->HasDeletedChilds(Item("Docs/2023/Q1")));
  // Only direct subfolders are counted: Docs has just 2023, and the root has eight.
  EXPECT_EQ(volume_->SubFolderCount(docs), 1);
  EXPECT_EQ(volume_->SubFolderCount(volume_->RootEntry()), 8);
  EXPECT_TRUE(volume_->EntryIsIndirectChildOf(Item("Docs/2023"), docs->lEntryID, docs->lEntryIDEx));
  EXPECT_FALSE(volume_->EntryIsIndirectChildOf(Item("Docs/2023/Q1"), docs->lEntryID, docs->lEntryIDEx))
      << "only direct children count";
  // A record made up in the test and never handed out by the volume. Each query answers as if it
  // were an empty folder.
  _ItemData stranger{};
  stranger.lEntryID = 7;
  stranger.lEntryIDEx = 96;
  EXPECT_TRUE(volume_->isFolderEmpty(&stranger));
  EXPECT_FALSE(volume_->HasDeletedChilds(&stranger));
  EXPECT_EQ(volume_->SubFolderCount(&stranger), 0);
}

TEST_F(FatListing, PathToIdIgnoresCaseAndTakesFoldersWithABackslash) {
  // Paths below are formed by appending to the root path directly, so the root path already ends
  // with its separator.
  const std::u16string root(volume_->RootEntry()->strFullPath);
  std::int64_t id = 0;
  std::int64_t idx = 0;
  const PItemData plan = Item("Docs/2023/Q1/plan.txt");
  EXPECT_TRUE(volume_->PathToID(root + u"docs\\2023\\q1\\plan.txt", id, idx));
  EXPECT_EQ(id, +plan->lEntryID);
  EXPECT_EQ(idx, +plan->lEntryIDEx);
  const PItemData q1 = Item("Docs/2023/Q1");
  // A folder is found with or without the trailing backslash, in any case.
  for (const std::u16string& folder : {root + u"DOCS\\2023\\Q1\\", root + u"Docs\\2023\\Q1"}) {
    EXPECT_TRUE(volume_->PathToID(folder, id, idx));
    EXPECT_EQ(id, +q1->lEntryID);
  }
  // The root itself resolves with an index of -1.
  EXPECT_TRUE(volume_->PathToID(root, id, idx));
  EXPECT_EQ(id, +volume_->RootEntry()->lEntryID);
  EXPECT_EQ(idx, -1);
  // A trailing backslash after a file name makes the lookup fail.
  EXPECT_FALSE(volume_->PathToID(root + u"README.TXT\\", id, idx)) << "a file is no folder";
  EXPECT_FALSE(volume_->PathToID(root + u"nowhere", id, idx));
  // A failed lookup leaves id at -1.
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(volume_->PathToID(u"", id, idx));
}

TEST_F(FatListing, StreamReadsInPiecesMatchTheWhole) {
  const PItemData movie = Item("Media/MOVIE.AVI");  // live and fragmented
  auto* stream = static_cast<fse::TCommonStream*>(movie->Reserved3)->GetStream();
  std::vector<std::uint8_t> whole(static_cast<std::size_t>(stream->Size()));
  stream->Seek(0, fse::SeekOrigin::Begin);
  ASSERT_EQ(stream->Read(whole.data(), stream->Size()), stream->Size());
  // The piece sizes are chosen so that reads end at many different offsets. Each way of reading
  // must join up to the same bytes.
  for (const std::int64_t piece : {1, 511, 1000, 1024, 4097}) {
    std::vector<std::uint8_t> pieces;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(piece));
    stream->Seek(0, fse::SeekOrigin::Begin);
    // The last read may return fewer bytes than asked for, so only got bytes are appended. A read
    // returning 0 ends the loop.
    for (std::int64_t got = 0; (got = stream->Read(buffer.data(), piece)) > 0;) {
      pieces.insert(pieces.end(), buffer.begin(), buffer.begin() + got);
    }
    EXPECT_EQ(pieces, whole) << "pieces of " << piece;
  }
  // Backwards too: the chain is walked again from its start.
  std::vector<std::uint8_t> tail(100);
  // Seeking back from the end and then to an earlier offset must still give the right bytes at
  // both places.
  stream->Seek(-100, fse::SeekOrigin::End);
  EXPECT_EQ(stream->Read(tail.data(), 100), 100);
  stream->Seek(10, fse::SeekOrigin::Begin);
  std::vector<std::uint8_t> head(10);
  EXPECT_EQ(stream->Read(head.data(), 10), 10);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), whole.begin() + 10));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole.end() - 100));
  stream->Seek(0, fse::SeekOrigin::End);
  // Reading at the end returns 0, and this does not count as a read error.
  EXPECT_EQ(stream->Read(head.data(), 1), 0) << "nothing at the end";
  EXPECT_FALSE(stream->HadReadError());
}

TEST(FatOpen, FailuresAndReopening) {
  fse::TFATVolume volume;
  // Opening a letter no image was given to fails with kErrorOpenVolume.
  EXPECT_EQ(volume.OpenVolume(u'B', false, false), fse::kErrorOpenVolume);
  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  // An NTFS image is refused with kErrorUnsupportedFileSystem, and the tree stays empty.
  EXPECT_EQ(volume.OpenVolume(testsupport::DriveLetterFor(ntfs), false, true), fse::kErrorUnsupportedFileSystem);
  EXPECT_TRUE(fattest::ListTree(volume).empty());
  REQUIRE_FIXTURE(fat, "fat12-basic");
  const char16_t letter = testsupport::DriveLetterFor(fat);
  // The same object, after two failed opens, opens FAT12. Scanning it a second time keeps both the
  // listing size and the file counts.
  EXPECT_EQ(volume.OpenVolume(letter, false, true), 0);
  const std::size_t first = fattest::ListTree(volume).size();
  const _EnumResult stats = volume.Stats();
  EXPECT_EQ(volume.OpenVolume(letter, false, true), 0);
  EXPECT_EQ(fattest::ListTree(volume).size(), first) << "a second scan does not add the entries twice";
  EXPECT_EQ(+volume.Stats().itotalfiles, +stats.itotalfiles);
}

}  // namespace
