// The NTFS scan on real images: open results, the tree and its figures, lookups, enumeration filters,
// quality against overwrites, the volume data and bitmap stand-ins, damaged volumes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "ntfs/volume_data.h"
#include "ntfs_test_support.h"

namespace {

using namespace ntfstest;
namespace fs = std::filesystem;

// Returns only the entries whose file name equals `name` exactly, compared as UTF-8 bytes, so case
// matters. The vector is taken by value, so the caller's list stays whole; an empty result means
// no match, which is why the tests check the size before indexing.
std::vector<PItemData> Named(std::vector<PItemData> items, const std::string& name) {
  std::erase_if(items, [&](PItemData i) { return Utf8(i->strFileName) != name; });
  return items;
}

// Copies the fixture into a scratch folder named for the case, so patches never touch the shared
// image. No copy option is passed, so fs::copy_file reports an error if a file of that name is
// already there.
fs::path CopyImage(const fs::path& image, const std::string& name) {
  const fs::path copy = testsupport::ScratchDir(name) / image.filename();
  fs::copy_file(image, copy);
  return copy;
}

// Overwrites bytes in place at an absolute byte offset. Opening with in and out together keeps the
// rest of the file, where out alone would truncate it.
void Patch(const fs::path& image, std::int64_t offset, std::vector<std::uint8_t> bytes) {
  std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(NtfsVolume, TreeFiguresAndQueriesOnTheBasicFixture) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened v = Open(image);
  ASSERT_EQ(v.code, 0);
  fse::TNTFSVolume& volume = *v.volume;
  PItemData root = volume.RootEntry();
  // The unary plus promotes each field to a plain integer before gtest compares and prints it;
  // NTFS keeps the root folder in MFT record 5.
  EXPECT_EQ(+root->lEntryID, 5);
  EXPECT_EQ(+root->lEntryIDEx, -1);
  // The drive letter is whatever the image was given, so only what follows it is compared: "X:\\"
  // becomes ":\\".
  EXPECT_EQ(Utf8(root->strFullPath).substr(1), ":\\");
  EXPECT_GT(+root->lFolderTotalSize, +root->lFolderBaseSize);
  EXPECT_GT(+volume.Stats().ideletedfiles, 15);
  EXPECT_GT(+volume.Stats().ideletedfolders, 1);

  std::int64_t id = 0, seq = 0;
  const std::u16string drive(1, volume.Drive());
  // A name that exists nowhere gives false. The lookup that follows spells the folder "DOCS" while
  // strFolder reports "docs", so matching ignores case; the trailing backslash asks for a folder.
  ASSERT_TRUE(volume.PathToID(drive + u":\\DOCS\\Q2-missing", id, seq) == false);
  ASSERT_TRUE(volume.PathToID(drive + u":\\DOCS\\", id, seq));
  // Passing both the record number and the sequence number restricts the enumeration to that one
  // folder.
  auto docs = Enumerate(volume, Options(id, seq));
  const auto letter = Named(docs, "letter.txt");
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_TRUE(letter[0]->bisDeleted);
  EXPECT_EQ(Utf8(letter[0]->strFolder), Utf8(drive.c_str()) + ":\\docs\\");
  EXPECT_EQ(+letter[0]->lParentFolderID, id);

  // A bare _ItemData with only the record and sequence numbers set is enough for the folder
  // queries; every other field stays zeroed.
  _ItemData folder{};
  folder.lEntryID = id;
  folder.lEntryIDEx = seq;
  EXPECT_TRUE(volume.HasDeletedChilds(&folder));
  EXPECT_FALSE(volume.isFolderEmpty(&folder));
  EXPECT_EQ(volume.SubFolderCount(&folder), 1);  // 2023
  EXPECT_TRUE(volume.HasDeletedChilds(root));    // q2\draft.txt lies deeper
  const auto report = Named(docs, "report.txt");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(volume.SubFolderCount(root) > 5, true);
  // Only the whole-volume enumeration reaches draft.txt, which lies three folders below docs.
  auto draft = Enumerate(volume, Options(FSE_PARENT_WHOLE_VOLUME));
  const auto draftItem = Named(draft, "draft.txt");
  ASSERT_EQ(draftItem.size(), 1u);
  EXPECT_EQ(Utf8(draftItem[0]->strFullPath), Utf8(drive.c_str()) + ":\\docs\\2023\\q2\\draft.txt");
  // A path without a trailing backslash names a file, and its record number matches the one the
  // enumeration handed out.
  ASSERT_TRUE(volume.PathToID(drive + u":\\docs\\2023\\q2\\draft.txt", id, seq));
  EXPECT_EQ(id, +draftItem[0]->lEntryID);
  // The ancestor check walks up through q2 and 2023 to docs and on to the root, record 5; an
  // unrelated number such as 4711 is no ancestor.
  EXPECT_TRUE(volume.EntryIsIndirectChildOf(draftItem[0], folder.lEntryID, -1));
  EXPECT_TRUE(volume.EntryIsIndirectChildOf(draftItem[0], 5, -1));
  EXPECT_FALSE(volume.EntryIsIndirectChildOf(draftItem[0], 4711, -1));
  // A record number far past the MFT's end: each query gives its empty answer instead of failing.
  _ItemData nowhere{};
  nowhere.lEntryID = 999999;
  EXPECT_TRUE(volume.isFolderEmpty(&nowhere));
  EXPECT_FALSE(volume.HasDeletedChilds(&nowhere));
  EXPECT_EQ(volume.SubFolderCount(&nowhere), 0);
}

TEST(NtfsVolume, LostParentsBecomePlaceholdersUnderUnknownFiles) {
  REQUIRE_CORPUS(image, "dftt07-ntfs-undel/7-ntfs-undel.dd.gz");
  Opened v = Open(image);
  ASSERT_EQ(v.code, 0);
  // sing2.dat's folder dir3 (record 28) was reused: TSK shows $OrphanFiles/sing2.dat, we show the folder
  // as a placeholder named after the lost record and sequence number.
  const auto all = Enumerate(*v.volume, Options(FSE_PARENT_WHOLE_VOLUME));
  const auto sing2 = Named(all, "sing2.dat");
  ASSERT_EQ(sing2.size(), 1u);
  // The placeholder prefix is the one FlsPath turns into $OrphanFiles.
  EXPECT_EQ(Utf8(sing2[0]->strFullPath).rfind("Unknown Folder (", 0), 0u);
  // The placeholder folder is listed among the unknown files under the same name that sing2.dat
  // reports as its folder.
  const auto unknown = Enumerate(*v.volume, Options(FSE_PARENT_UNKNOWN_FILES));
  std::set<std::string> names;
  for (PItemData i : unknown) names.insert(Utf8(i->strFileName));
  const std::string folder = Utf8(sing2[0]->strFolder);
  EXPECT_TRUE(names.contains(folder)) << folder;
  // Placeholders have a record number of at least 23, no parent (-1), no full path and a zero
  // creation time.
  for (PItemData i : unknown) {
    EXPECT_GE(+i->lEntryID, 23);
    EXPECT_EQ(+i->lParentFolderID, -1);
    EXPECT_EQ(static_cast<char16_t*>(i->strFullPath), nullptr);
    EXPECT_EQ(+i->lCreateTime, 0);
  }
  // The placeholder's number and sequence work as a parent: enumerating below them returns
  // sing2.dat again.
  const auto inside = Enumerate(*v.volume, Options(sing2[0]->lParentFolderID, sing2[0]->lParentFolderIDEx));
  EXPECT_EQ(Named(inside, "sing2.dat").size(), 1u);

  // Paths as the listings show them reach the lost folder and what lies in it.
  const std::u16string lost = fse::ToUtf16(folder);
  // The fixed "C:" prefix is used whatever letter the image was given; the lookups below expect it
  // to resolve all the same.
  const std::u16string unknownFiles = u"C:\\Unknown Files and Folders\\";
  for (const std::u16string& path : {lost + u"\\sing2.dat", unknownFiles + lost + u"\\sing2.dat"}) {
    std::int64_t id = 0, seq = 0;
    EXPECT_TRUE(v.volume->PathToID(path, id, seq)) << fse::ToUtf8(path);
    EXPECT_EQ(id, +sing2[0]->lEntryID);
  }
  // With and without the unknown-files prefix, the folder's path resolves to the placeholder's own
  // number and sequence.
  for (const std::u16string& path : {lost, unknownFiles + lost + u"\\"}) {
    std::int64_t id = 0, seq = 0;
    EXPECT_TRUE(v.volume->PathToID(path, id, seq)) << fse::ToUtf8(path);
    EXPECT_EQ(id, +sing2[0]->lParentFolderID);
    EXPECT_EQ(seq, +sing2[0]->lParentFolderIDEx);
  }
}

TEST(NtfsVolume, EnumerationFilters) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened v = Open(image);
  ASSERT_EQ(v.code, 0);
  fse::TNTFSVolume& volume = *v.volume;
  std::int64_t docs = 0, docsSeq = 0;
  ASSERT_TRUE(volume.PathToID(std::u16string(1, volume.Drive()) + u":\\docs\\", docs, docsSeq));
  // Each case works on its own copy of the options; the optional result receives the error code.
  auto count = [&](_EnumOptions o, _EnumResult* r = nullptr) { return Enumerate(volume, o, r).size(); };

  _EnumOptions all = Options(docs, docsSeq);
  const std::size_t everything = count(all);
  _EnumOptions filesOnly = all;
  // "*.*" drops exactly one entry, the folder 2023, whose name has no dot.
  filesOnly.strWildMask = const_cast<char16_t*>(u"*.*");
  EXPECT_EQ(count(filesOnly), everything - 1);  // not the folder 2023
  _EnumOptions twoMasks = all;
  // Masks are split at ';', a space after it is allowed, and case is ignored: "LETTER.*" matches
  // letter.txt.
  twoMasks.strWildMask = const_cast<char16_t*>(u"LETTER.*; notes.txt");
  EXPECT_EQ(count(twoMasks), 2u);
  _EnumOptions bad = all;
  // An unclosed bracket makes the mask invalid: nothing is returned and the code is
  // kErrorInvalidMask, rather than the text being taken literally.
  bad.strWildMask = const_cast<char16_t*>(u"[abc");
  _EnumResult result{};
  EXPECT_EQ(count(bad, &result), 0u);
  EXPECT_EQ(+result.errorcode, fse::kErrorInvalidMask);

  _EnumOptions streams = all;
  // With alternate streams on, each named stream comes back as an entry of its own beside its
  // file.
  streams.enumalternatedatastreams = 1;
  EXPECT_EQ(count(streams), everything + 3);  // report.txt:summary, :thumbnail, letter.txt:Zone.Identifier
  _EnumOptions deleted = Options(docs, docsSeq, FSE_SET_BIT(et_deleted));
  EXPECT_EQ(count(deleted), 3u);  // notes, letter, empty-old
  _EnumOptions sized = all;
  sized.lSizeFrom = 1000;
  sized.lSizeTo = 20000;
  EXPECT_EQ(count(sized), 3u);  // letter.txt, original-elsewhere.txt, and the folder 2023: folders have no size
  _EnumOptions noSize = all;
  noSize.lSizeTo = 100;  // without a lower bound the upper one is ignored too
  EXPECT_EQ(count(noSize), everything);
  _EnumOptions dated = all;
  // From 0 to 1 matches nothing and from 0 to the largest value matches everything, so once a
  // lower bound is set the date range is applied.
  dated.lDateFrom = 0;
  dated.lDateTo = 1;
  EXPECT_EQ(count(dated), 0u);
  dated.lDateTo = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(count(dated), everything);
  _EnumOptions folders = all;
  // Asking for the directory flag in both the checked and the required flags leaves only the
  // folder 2023.
  folders.eCheckFlags = FSE_SET_BIT(ff_directory);
  folders.eFileFlags = FSE_SET_BIT(ff_directory);
  EXPECT_EQ(count(folders), 1u);
  _EnumOptions recursive = all;
  recursive.bRecurseFolders = 1;
  EXPECT_EQ(count(recursive), everything + 4);  // q1, q2, plan.txt, draft.txt
  // After one whole-volume enumeration of live entries, starting the same request again comes back
  // with eEnumType rewritten in the caller's struct to deleted entries only, so the options are an
  // in-out argument.
  _EnumOptions whole = Options(FSE_PARENT_WHOLE_VOLUME, -1, FSE_SET_BIT(et_nondeleted));
  Enumerate(volume, whole);
  _EnumOptions changed = Options(FSE_PARENT_WHOLE_VOLUME, -1, FSE_SET_BIT(et_nondeleted));
  volume.StartEnumeration(&changed);
  EXPECT_EQ(+changed.eEnumType, FSE_SET_BIT(et_deleted));
  // `result` still holds the mask error, so this check only passes if the call overwrites
  // errorcode with kErrorParentNotFound.
  _EnumOptions missing = Options(987654, -1);
  EXPECT_EQ(count(missing, &result), 0u);
  EXPECT_EQ(+result.errorcode, fse::kErrorParentNotFound);

  // The same entries come back at the same addresses.
  EXPECT_EQ(Enumerate(volume, all), Enumerate(volume, all));
}

// Counts calls in the int passed as user data and returns 1 on the second call, which ends the
// enumeration.
FseBool FSE_CALL StopAtSecond(PItemData, std::int64_t, std::int64_t, void* user) {
  return ++*static_cast<int*>(user) == 2 ? 1 : 0;
}

// The open code is not checked; the cancelled result must still count the two entries handed out
// before the stop.
TEST(NtfsVolume, CancelledEnumerationKeepsItsCounts) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened v = Open(image);
  int seen = 0;
  v.volume->SetOnEnumerateCallBack(&StopAtSecond);
  v.volume->SetCallBackUserData(&seen);
  _EnumOptions o = Options(FSE_PARENT_WHOLE_VOLUME);
  const _EnumResult r = v.volume->StartEnumeration(&o);
  EXPECT_EQ(+r.errorcode, fse::kErrorCancelled);
  EXPECT_EQ(+r.ideletedfiles + +r.ideletedfolders, 2);
}

// For four cluster and sector layouts, each deleted file and stream in the manifest is matched
// with the enumerated entry at the same fls-style path.
TEST(NtfsVolume, OverwrittenStreamsRateLowIntactOnesMatchTheirBytes) {
  for (const char* fixture : {"ntfs-basic", "ntfs-cluster-512", "ntfs-4k-sector", "ntfs-cluster-64k"}) {
    REQUIRE_FIXTURE(image, fixture);
    Opened v = Open(image);
    ASSERT_EQ(v.code, 0) << fixture;
    _EnumOptions o = Options(FSE_PARENT_WHOLE_VOLUME);
    o.enumalternatedatastreams = 1;
    std::map<std::string, PItemData> byPath;
    // Keyed by FlsPath, so a named stream appears as "path:stream", the form the manifest rows
    // take once converted below.
    for (PItemData i : Enumerate(*v.volume, o)) byPath[FlsPath(*i)] = i;
    int overwritten = 0;
    for (const auto& row : testsupport::LoadManifest(fixture)) {
      // Live rows and folders are skipped; only deleted files and streams carry a size and hash to
      // check.
      if (row.state == "live" || row.kind == "dir") continue;
      // For example "\\overwritten\\victim-full.txt" becomes "overwritten/victim-full.txt".
      std::string path = row.path.substr(1);
      for (char& c : path) c = c == '\\' ? '/' : c;
      const auto it = byPath.find(path);
      ASSERT_NE(it, byPath.end()) << fixture << ": " << path;
      const PItemData item = it->second;
      EXPECT_EQ(+item->lStreamDataSize, row.size) << fixture << ": " << path;
      // Only entries rated 99 or more are hashed, since a lower rating allows bytes that differ
      // from the original.
      if (item->wQuality >= 99) {
        EXPECT_EQ(testsupport::Sha256Hex(ReadAll(*item)), row.sha256) << fixture << ": " << path;
      }
      // The fully overwritten victim must rate below 50, the partly overwritten one below 99; the
      // counter proves both rows were met in every fixture.
      if (row.path == "\\overwritten\\victim-full.txt") {
        EXPECT_LT(+item->wQuality, 50) << fixture;
        ++overwritten;
      }
      if (row.path == "\\overwritten\\victim-part.txt") {
        EXPECT_LT(+item->wQuality, 99) << fixture;
        ++overwritten;
      }
    }
    EXPECT_EQ(overwritten, 2) << fixture;
  }
}

// Checks the volume data and the cluster bitmap the engine builds against icat's dump of MFT
// record 6, which in NTFS holds $Bitmap.
TEST(NtfsVolume, VolumeDataAndBitmapComeFromTheVolumeItself) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  if (!testsupport::HaveTool("icat")) GTEST_SKIP() << "The Sleuth Kit is not installed";
  fse::RawVolumeHandle handle = fse::kInvalidVolumeHandle;
  ASSERT_EQ(fse::OpenVolumeHandle(handle, testsupport::DriveLetterFor(image)), 0);
  fse::NTFS_VOLUME_DATA_BUFFER data;
  ASSERT_EQ(fse::QueryNtfsVolumeData(handle, data), 0);
  EXPECT_EQ(data.BytesPerCluster, 4096u);
  EXPECT_EQ(data.TotalClusters, 4095);
  // The MFT's valid length is a whole number of 1024-byte records and covers at least 64 of them.
  EXPECT_EQ(data.MftValidDataLength % 1024, 0);
  EXPECT_GE(data.MftValidDataLength / 1024, 64);
  std::vector<std::uint8_t> bitmap;
  ASSERT_EQ(fse::GetVolumeBitmap(handle, bitmap), 0);
  const std::string peer = testsupport::RunCommand({"icat", image.string(), "6"}).output;
  ASSERT_EQ(bitmap.size(), 512u);  // ceil(4095 / 8)
  // Byte by byte, so a mismatch names its position.
  for (std::size_t i = 0; i < bitmap.size(); ++i) {
    ASSERT_EQ(bitmap[i], static_cast<std::uint8_t>(peer[i])) << "byte " << i;
  }
  std::int64_t used = 0;
  // Cluster c is bit c % 8 of byte c / 8, least significant bit first: cluster 10 is bit 2 of byte
  // 1. Only the first TotalClusters bits are counted, so padding bits in the last byte are left
  // out of the free count.
  for (std::int64_t c = 0; c < data.TotalClusters; ++c) used += (bitmap[c / 8] >> (c % 8)) & 1;
  EXPECT_EQ(data.FreeClusters, data.TotalClusters - used);
  fse::CloseVolumeHandle(handle);
}

TEST(NtfsVolume, AttributeListsJoinNamesAndCompressedExtents) {
  REQUIRE_CORPUS(hardLinks, "dfirntfs-ntfs3-attrlist/ntfs3_attrlist.raw.gz");
  Opened links = Open(hardLinks);
  ASSERT_EQ(links.code, 0);
  std::set<std::int64_t> records;
  const auto rootItems = Enumerate(*links.volume, Options(5, -1));
  std::size_t names = 0;
  for (PItemData i : rootItems) {
    // Each name of record 27 comes back as a root entry of its own; 100 of them means every name
    // the attribute list points to was joined.
    if (i->lEntryID == 27) ++names;
  }
  EXPECT_EQ(names, 100u);

  // A compressed file: the size and the hash of its bytes show that its extents were joined and
  // decompressed in order.
  REQUIRE_CORPUS(compressed, "gontfs-win-ntfs/test.ntfs.dd.gz");
  Opened ones = Open(compressed);
  ASSERT_EQ(ones.code, 0);
  const auto item = Named(Enumerate(*ones.volume, Options(5, -1)), "ones.bin");
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(+item[0]->lStreamDataSize, 2949120);
  EXPECT_EQ(testsupport::Sha256Hex(ReadAll(*item[0])),
            "396d2ca10e09a4a70bed0dcf580c13d5608e59c433b8592fd3d1f0ccd87244ce");
}

TEST(NtfsVolume, DamagedRecordsAreSkippedRecordZeroEndsTheOpen) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  fse::NTFS_VOLUME_DATA_BUFFER data;
  {
    fse::RawVolumeHandle handle = fse::kInvalidVolumeHandle;
    ASSERT_EQ(fse::OpenVolumeHandle(handle, testsupport::DriveLetterFor(image)), 0);
    ASSERT_EQ(fse::QueryNtfsVolumeData(handle, data), 0);
    fse::CloseVolumeHandle(handle);
  }
  // Byte offset of MFT record 0: its cluster number times the cluster size.
  const std::int64_t mft = data.MftStartLcn * data.BytesPerCluster;
  const fs::path later = CopyImage(image, "ntfs-bad-usa");
  // Records are taken as 1024 bytes apiece, so record 40 starts 40960 bytes into the MFT; the two
  // bytes at header offset 4 are written little-endian.
  Patch(later, mft + 40 * 1024 + 4, {0x00, 0x02});  // record 40: update sequence offset 0x200
  Opened damaged = Open(later);
  // What could be read makes a volume: the open succeeds and the damage is in the notes.
  EXPECT_EQ(damaged.code, fse::kErrorNone);
  ASSERT_FALSE(damaged.volume->DamageNotes().empty());
  // front() is the first note, which must name record 40 and no earlier record.
  EXPECT_EQ(damaged.volume->DamageNotes().front().where, "MFT record 40");
  EXPECT_GT(Enumerate(*damaged.volume, Options(FSE_PARENT_WHOLE_VOLUME)).size(), 10u);

  const fs::path first = CopyImage(image, "ntfs-bad-record0");
  // In NTFS the last two bytes of each sector of a record hold the update sequence check value;
  // zeroing them in record 0 and in its $MFTMirr copy leaves no good copy to open from.
  Patch(first, mft + 510, {0x00, 0x00});  // record 0's first sector fails its check, and so does its copy
  Patch(first, data.Mft2StartLcn * data.BytesPerCluster + 510, {0x00, 0x00});
  EXPECT_EQ(Open(first).code, fse::kErrorMftCorrupt);
  // A letter with no image behind it fails at the open with kErrorOpenVolume.
  EXPECT_EQ(fse::TNTFSVolume().OpenVolume(u'B', false, true), fse::kErrorOpenVolume);
}

// Gives every file name of MFT record `record` the folder `folder` (number and sequence number).
void SetFolderOfNames(const fs::path& image, std::int64_t mft, std::int64_t record, std::int64_t folder,
                      std::int64_t folderSeq) {
  // Reads the record once; patches go to the file, so this copy keeps the original offsets for the
  // attribute walk.
  const std::int64_t at = mft + record * 1024;
  std::vector<std::uint8_t> bytes(1024);
  {
    std::ifstream in(image, std::ios::binary);
    in.seekg(at);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Reads `size` bytes at `offset` as a little-endian number: bytes 0x38 0x00 give 0x38. bytes.at
  // throws on any read past the record.
  const auto get = [&bytes](std::size_t offset, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(offset + static_cast<std::size_t>(i));
    return value;
  };
  int names = 0;
  // The walk starts at the first-attribute offset kept at 0x14 and ends at the 0xFFFFFFFF end
  // marker, at a length below 0x18, which would stall or loop the walk, or near the end of the
  // record.
  for (std::size_t a = get(0x14, 2); a + 0x18 < bytes.size() && get(a, 4) != 0xFFFFFFFF && get(a + 4, 4) >= 0x18;
       a += get(a + 4, 4)) {
    // Only type 0x30, $FILE_NAME, carries a parent folder.
    if (get(a, 4) != 0x30) continue;
    std::vector<std::uint8_t> reference(8);
    // The parent reference is the 48-bit record number in six bytes, then the 16-bit sequence
    // number, all little-endian: folder 40 with sequence 3 becomes 28 00 00 00 00 00 03 00.
    for (int i = 0; i < 6; ++i) reference[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(folder >> (8 * i));
    reference[6] = static_cast<std::uint8_t>(folderSeq);
    reference[7] = static_cast<std::uint8_t>(folderSeq >> 8);
    // The two bytes at attribute offset 0x14 give where its content starts, and the parent
    // reference is the first field of that content.
    Patch(image, at + static_cast<std::int64_t>(a + get(a + 0x14, 2)), reference);
    ++names;
  }
  ASSERT_GT(names, 0) << "record " << record << " has no file name";
}

// Folder links that go round a loop longer than one step (docs in 2023 in docs; docs in q2 in 2023 in
// docs) are noted, and the loop's record of the lowest number is listed under the unknown files and
// folders with everything below it; the open succeeds.
TEST(NtfsVolume, LoopsOfFolderLinksAreNotedAndListedUnderUnknownFiles) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened intact = Open(image);
  ASSERT_EQ(intact.code, 0);
  // Offsets come from the intact volume and hold for every copy, since only bytes inside records
  // are changed.
  const fse::NTFS_VOLUME_DATA_BUFFER data = intact.volume->Volume_Data();
  const std::int64_t mft = data.MftStartLcn * data.BytesPerCluster;
  const std::u16string drive(1, intact.volume->Drive());
  struct Folder {
    std::int64_t id = 0, seq = 0;
  };
  const auto folder = [&](const std::u16string& path) {
    Folder f;
    EXPECT_TRUE(intact.volume->PathToID(drive + u":\\" + path, f.id, f.seq)) << fse::ToUtf8(path);
    return f;
  };
  const Folder docs = folder(u"docs\\"), year = folder(u"docs\\2023\\"), quarter = folder(u"docs\\2023\\q2\\");
  // docs must have the lowest number in the loop, since the note and the unknown-files entry are
  // expected at docs.id.
  ASSERT_LT(docs.id, std::min(year.id, quarter.id));
  const struct {
    const char* name;
    Folder docsIn;
    int length;
  } cases[] = {{"ntfs-loop-2", year, 2}, {"ntfs-loop-3", quarter, 3}};
  for (const auto& c : cases) {
    const fs::path looped = CopyImage(image, c.name);
    SetFolderOfNames(looped, mft, docs.id, c.docsIn.id, c.docsIn.seq);
    Opened v = Open(looped);
    EXPECT_EQ(v.code, fse::kErrorNone) << c.name;
    const std::string loop = "loop of " + std::to_string(c.length) + " records";
    const auto notes = v.volume->DamageNotes();
    // The note is found by its "loop of N records" text, not by its position in the list.
    const auto note =
        std::ranges::find_if(notes, [&](const fse::DamageNote& n) { return n.what.find(loop) != std::string::npos; });
    ASSERT_NE(note, notes.end()) << c.name;
    EXPECT_EQ(note->site.index, docs.id) << c.name;
    const auto unknown = Named(Enumerate(*v.volume, Options(FSE_PARENT_UNKNOWN_FILES)), "docs");
    ASSERT_EQ(unknown.size(), 1u) << c.name;
    EXPECT_EQ(+unknown[0]->lEntryID, docs.id);
    // Below it the folders keep their contents, and the deleted file deep inside keeps its path from there.
    EXPECT_EQ(Named(Enumerate(*v.volume, Options(docs.id, docs.seq)), "letter.txt").size(), 1u) << c.name;
    const auto draft = Named(Enumerate(*v.volume, Options(FSE_PARENT_WHOLE_VOLUME)), "draft.txt");
    ASSERT_EQ(draft.size(), 1u) << c.name;
    // The path now starts at the generated placeholder name, so only the tail from ") " on is
    // fixed.
    EXPECT_TRUE(Utf8(draft[0]->strFullPath).ends_with(") \\docs\\2023\\q2\\draft.txt")) << Utf8(draft[0]->strFullPath);
    // The deleted file's 7000 bytes still read back through the broken chain of folders.
    EXPECT_EQ(ReadAll(*draft[0]).size(), 7000u) << c.name;
  }
}

// Every deleted entry with its streams: path (or generated name) and stream -> SHA-256 of the bytes.
std::map<std::string, std::string> DeletedContent(fse::TNTFSVolume& volume) {
  // Snapshots all deleted content, streams included; intact and damaged volumes build their keys
  // the same way, so the maps are equal only if every entry reads back the same bytes.
  _EnumOptions o = Options(FSE_PARENT_WHOLE_VOLUME);
  o.enumalternatedatastreams = 1;
  std::map<std::string, std::string> content;
  for (PItemData item : Enumerate(volume, o)) {
    // Entries without a full path fall back to their file name, so generated names also have a
    // key.
    const std::string name = item->strFullPath != nullptr ? FlsPath(*item) : Utf8(item->strFileName);
    content[name + ":" + Utf8(item->strDataStreamName)] = testsupport::Sha256Hex(ReadAll(*item));
  }
  return content;
}

TEST(NtfsVolume, RecordZeroUnreadableOrDamagedIsTakenFromTheMirror) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened intact = Open(image);
  ASSERT_EQ(intact.code, 0);
  const fse::NTFS_VOLUME_DATA_BUFFER data = intact.volume->Volume_Data();
  const std::int64_t mft = data.MftStartLcn * data.BytesPerCluster;
  // Taken from the intact volume before any damage, as the reference for both damaged copies.
  const auto expected = DeletedContent(*intact.volume);
  ASSERT_GT(expected.size(), 15u);
  // Zeroed (the slot then reads as no record at all) or failing its update-sequence check.
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> damages{
      {"ntfs-record0-zeroed", std::vector<std::uint8_t>(1024, 0)}, {"ntfs-record0-usa", {0x00, 0x00}}};
  for (const auto& [name, bytes] : damages) {
    const fs::path damaged = CopyImage(image, name);
    // A two-byte patch lands on the check value at the end of record 0's first sector; the
    // 1024-byte patch blanks the whole record.
    Patch(damaged, bytes.size() == 2 ? mft + 510 : mft, bytes);
    Opened v = Open(damaged);
    EXPECT_EQ(v.code, fse::kErrorNone) << name;
    ASSERT_FALSE(v.volume->DamageNotes().empty()) << name;
    EXPECT_EQ(v.volume->DamageNotes().front().where, "MFT record 0");
    // The note names $MFTMirr, the copy that record 0 was read from instead.
    EXPECT_NE(v.volume->DamageNotes().front().what.find("$MFTMirr"), std::string::npos);
    EXPECT_EQ(DeletedContent(*v.volume), expected) << name;
    // The copy taken from the mirror must give the same totals as well as the same content.
    EXPECT_EQ(v.volume->Stats().itotalfiles, intact.volume->Stats().itotalfiles) << name;
  }
}

TEST(NtfsVolume, NeverUsedRecordsAreNoFilesRecordsThatLostTheirNameStay) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened v = Open(image);
  ASSERT_EQ(v.code, 0);
  const auto all = Enumerate(*v.volume, Options(FSE_PARENT_WHOLE_VOLUME));
  std::int64_t deletedFiles = 0;
  for (PItemData item : all) {
    // A nameless entry must have held something: data of its own, or the files of a lost folder.
    EXPECT_TRUE(item->strFullPath != nullptr || item->Reserverd2 != nullptr || item->bisDirectory)
        << Utf8(item->strFileName);
    // Folders are left out so the sum compares with ideletedfiles, which counts files alone.
    deletedFiles += item->bisDirectory ? 0 : 1;
  }
  EXPECT_EQ(v.volume->Stats().ideletedfiles, deletedFiles);

  // letter.txt loses its name: it stays, as a nameless file with its data.
  const auto letter = Named(all, "letter.txt");
  ASSERT_EQ(letter.size(), 1u);
  const std::string bytes = testsupport::Sha256Hex(ReadAll(*letter[0]));
  const fse::NTFS_VOLUME_DATA_BUFFER data = v.volume->Volume_Data();
  const fs::path nameless = CopyImage(image, "ntfs-nameless");
  // Byte offset of letter.txt's record, at 1024 bytes per record.
  const std::int64_t record = data.MftStartLcn * data.BytesPerCluster + letter[0]->lEntryID * 1024;
  std::vector<std::uint8_t> raw(1024);
  // Reads the record before patching, so the walk below sees the original attribute types and
  // lengths.
  std::ifstream(nameless, std::ios::binary).seekg(record).read(reinterpret_cast<char*>(raw.data()), 1024);
  // Attributes start at the offset kept at 0x14, each length is read from its two low bytes at +4,
  // and a type byte of 0xFF marks the end.
  for (std::size_t p = raw[0x14] | (raw[0x15] << 8); p + 8 <= raw.size() && raw[p] != 0xFF;) {
    if (raw[p] == 0x30) Patch(nameless, record + static_cast<std::int64_t>(p), {0x40});  // now an object id
    p += raw[p + 4] | (raw[p + 5] << 8);
  }
  Opened lost = Open(nameless);
  ASSERT_EQ(lost.code, 0);
  // The name given to a record without names, built from record and sequence number: record 41
  // with sequence 2 gives "Unknown File (41_2)".
  const std::string generated =
      "Unknown File (" + std::to_string(letter[0]->lEntryID) + "_" + std::to_string(letter[0]->lEntryIDEx) + ")";
  const auto found = Named(Enumerate(*lost.volume, Options(FSE_PARENT_UNKNOWN_FILES)), generated);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(testsupport::Sha256Hex(ReadAll(*found[0])), bytes);
  // The file that lost its name still counts as deleted, so the count is unchanged.
  EXPECT_EQ(lost.volume->Stats().ideletedfiles, v.volume->Stats().ideletedfiles);
}

TEST(NtfsVolume, FolderStreamsAreListedAndSystemFoldersFoundByPath) {
  REQUIRE_CORPUS(image, "grr-ntfs-ads/ntfs_img-p1.dd.gz");
  Opened v = Open(image);
  ASSERT_EQ(v.code, 0);
  fse::TNTFSVolume& volume = *v.volume;
  const std::u16string drive(1, volume.Drive());
  std::int64_t id = 0, seq = 0;
  ASSERT_TRUE(volume.PathToID(drive + u":\\adstest\\", id, seq));
  _EnumOptions o = Options(id, seq);
  EXPECT_EQ(Named(Enumerate(volume, o), "dir").size(), 1u);  // without streams: the folder alone
  o.enumalternatedatastreams = 1;
  const auto dir = Named(Enumerate(volume, o), "dir");
  // With streams on, the folder and its named stream both carry the name "dir", folder first.
  ASSERT_EQ(dir.size(), 2u);
  EXPECT_TRUE(dir[0]->bisDirectory);
  EXPECT_FALSE(dir[1]->bisDirectory);
  EXPECT_EQ(Utf8(dir[1]->strDataStreamName), "ads.txt");
  const auto text = ReadAll(*dir[1]);
  EXPECT_EQ(std::string(text.begin(), text.end()), "This is the dir ads");

  const fs::path out = testsupport::ScratchDir("ntfs-folder-streams");
  // Recovering the stream alone writes "dir:ads.txt" and creates no folder "dir"; recovering the
  // folder writes its stream beside it and the streams of files inside.
  EXPECT_EQ(volume.RecycleEntry(dir[1], out.u16string(), true), 19);
  EXPECT_EQ(testsupport::Sha256OfFile(out / "dir:ads.txt"), testsupport::Sha256Hex(text));
  EXPECT_FALSE(fs::exists(out / "dir"));
  EXPECT_GT(volume.RecycleEntry(dir[0], (out / "whole").u16string(), true), 19);
  EXPECT_TRUE(fs::exists(out / "whole" / "dir:ads.txt"));
  EXPECT_TRUE(fs::exists(out / "whole" / "dir" / "b.txt:ads.txt"));

  // System folders under $Extend resolve by path like any other folder.
  ASSERT_TRUE(volume.PathToID(drive + u":\\$Extend\\$RmMetadata\\", id, seq));
  const auto metadata = Enumerate(volume, Options(id, seq));
  EXPECT_EQ(Named(metadata, "$Repair").size(), 1u);
}

TEST(NtfsVolume, FuzzedVolumeFailsCleanly) {
  REQUIRE_CORPUS(image, "tsk-fuzz-ntfs/clusterfuzz-ntfs.bin");
  Opened v = Open(image);
  _EnumOptions o = Options(FSE_PARENT_WHOLE_VOLUME);
  o.enumalternatedatastreams = 1;
  // Every stream is read even when the open failed; the bytes are thrown away, only the calls must
  // return.
  for (PItemData item : Enumerate(*v.volume, o)) ReadAll(*item);
  // Damaged input never passes for a sound volume: the open fails, or it names what it met.
  EXPECT_TRUE(v.code != fse::kErrorNone || !v.volume->DamageNotes().empty()) << "open returned " << v.code;
}

TEST(NtfsVolume, WithoutUndeleteSupportNoStreamsAreHandedOut) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  // Opened with undelete off.
  Opened v = Open(image, false);
  ASSERT_EQ(v.code, 0);
  const auto items = Enumerate(*v.volume, Options(FSE_PARENT_WHOLE_VOLUME));
  ASSERT_FALSE(items.empty());
  for (PItemData i : items) {
    // Without undelete, entries carry no stream object and a rating of 0.
    EXPECT_EQ(static_cast<void*>(i->Reserved3), nullptr);
    EXPECT_EQ(+i->wQuality, 0);
  }
}

}  // namespace
