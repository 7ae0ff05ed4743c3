// The three recycle-bin layouts of the fixture drives, read through a mounted drive, through a fake
// library over the same files, and through the real library scanning the fixture images.
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "recycler_test_support.h"

namespace recyclertest {
namespace {

// 5 * kGiB is 5,368,709,120 bytes, more than 32 bits hold, so the disk.iso row checks that
// FileSize and lStreamDataSize keep the full 64-bit value.
constexpr std::int64_t kGiB = std::int64_t{1} << 30;
const QString kSid = QStringLiteral("S-1-5-21-1111111111-2222222222-3333333333");

// One top-level entry the recycler should report, located by bin path and compared field by field
// in ExpectEntries.
struct Expected {
  QString bin;  // below the drive root
  QString orig;
  std::int64_t size;
  bool isDirectory;
  // A FILETIME from the FileTime helper, whose hour defaults to 12, so FileTime(2024, 2, 1) means
  // noon UTC.
  std::int64_t deleteTimeUtc;
  // Compared with IndexFileName after OnDrive adds the drive; an empty value expects an empty
  // IndexFileName.
  QString index;  // below the drive root; empty for INFO2 entries
  // Expected in ItemData's strFileName; INFO2 folder rows expect it empty and carry the whole
  // original path, ending in '\', in folder instead.
  QString fileName;
  QString folder;
};

std::vector<Expected> NtfsExpected() {
  const QString b1 = "$Recycle.Bin\\" + kSid + "-1001\\";
  const QString b2 = "$Recycle.Bin\\" + kSid + "-1002\\";
  const QString rec = "RECYCLER\\" + kSid + "-500\\";
  return {
      {b1 + "$RAB12CD.txt", R"(C:\Users\ann\Documents\notes.txt)", 600, false, FileTime(2024, 1, 15, 10, 30),
       b1 + "$IAB12CD.txt", "notes.txt", R"(C:\Users\ann\Documents\)"},
      {b1 + "$RQW34ER.doc", R"(C:\Users\ann\report.doc)", 320, false, FileTime(2019, 7, 1, 8), b1 + "$IQW34ER.doc",
       "report.doc", R"(C:\Users\ann\)"},
      {b1 + "$RFOLD01\\", R"(C:\Users\ann\Projects)", 4096, true, FileTime(2024, 2, 1), b1 + "$IFOLD01", "Projects",
       R"(C:\Users\ann\)"},
      {b1 + "$RBIG001.iso", R"(D:\images\disk.iso)", 5 * kGiB, false, FileTime(2024, 3, 3), b1 + "$IBIG001.iso",
       "disk.iso", R"(D:\images\)"},
      {b1 + "$RGONE01.txt", R"(C:\gone.txt)", 10, false, FileTime(2023, 5, 5), b1 + "$IGONE01.txt", "gone.txt",
       R"(C:\)"},
      {b2 + "$RZZ0001.png", R"(C:\Users\bob\Pictures\tree.png)", 63, false, FileTime(2020, 12, 24), b2 + "$IZZ0001.png",
       "tree.png", R"(C:\Users\bob\Pictures\)"},
      {rec + "Dc1.txt", R"(C:\Documents and Settings\ann\letter.txt)", 128, false, FileTime(2008, 4, 1), "",
       "letter.txt", R"(C:\Documents and Settings\ann\)"},
      {rec + "Dc2\\", R"(C:\Documents and Settings\ann\Old stuff\)", 0, true, FileTime(2008, 4, 2), "", "",
       R"(C:\Documents and Settings\ann\Old stuff\)"},
      {rec + "Dc12.doc", R"(C:\memo.doc)", 84, false, FileTime(2008, 4, 4), "", "memo.doc", R"(C:\)"},
  };
}

// A FAT drive has only the INFO2 layout. The bin names keep the case written here ("Dc12.DOC"),
// while the unpacked tree holds "Dc12.doc"; FindByBin ignores case, so both refer to the same
// file.
std::vector<Expected> FatExpected() {
  return {
      {R"(RECYCLED\Dc1.BAT)", R"(C:\AUTOEXEC.BAT)", 54, false, FileTime(2001, 6, 1), "", "AUTOEXEC.BAT", R"(C:\)"},
      {R"(RECYCLED\Dc2\)", R"(C:\WINDOWS\TEMP\)", 0, true, FileTime(2001, 6, 2), "", "", R"(C:\WINDOWS\TEMP\)"},
      {R"(RECYCLED\Dc12.DOC)", R"(C:\MYDOCU~1\BRIEF.DOC)", 99, false, FileTime(2001, 6, 3), "", "BRIEF.DOC",
       R"(C:\MYDOCU~1\)"},
  };
}

// A null string becomes "<nil>", so a missing name fails against an expected empty string instead
// of passing as empty.
QString Text(const char16* text) {
  return text == nullptr ? QStringLiteral("<nil>") : QString::fromUtf16(text);
}

// Linear search that ignores case and returns the first match, or nullptr when nothing matches.
// bin must be the whole path including the drive letter, as OnDrive builds it.
const TRecylceEntry* FindByBin(const std::vector<std::unique_ptr<TRecylceEntry>>& entries, const QString& bin) {
  for (const auto& entry : entries) {
    if (entry->BinFilename().compare(bin, Qt::CaseInsensitive) == 0) return entry.get();
  }
  return nullptr;
}

// When OpenStream gives no device, the marker text makes the comparison fail visibly. Comparing an
// empty array with an empty file would pass.
QByteArray ReadAll(const TRecylceEntry& entry) {
  const auto device = entry.OpenStream();
  return device ? device->readAll() : QByteArray("<cannot open>");
}

// A file that cannot be opened reads as an empty array, which is why callers assert that the
// expected bytes are not empty.
QByteArray FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

// Skipping from a helper ends only the helper: the test has to stop too.
#define READ_OR_STOP(fixture) \
  Read(fixture);              \
  if (IsSkipped() || HasFatalFailure()) return

// Each test runs once per Way from the instantiation below.
class RecyclerLayouts : public ::testing::TestWithParam<Way> {
 protected:
  // The scratch name includes the way, e.g. "ntfs-recycle-Mounted", so each way unpacks into its
  // own folder. CloseAfter is registered before EnumFiles so that any records the enumeration
  // takes are released when drive_ is destroyed.
  void Read(const std::string& fixture) {
    const std::string why = drive_.Open(GetParam(), fixture, fixture + "-" + WayName({GetParam(), 0}));
    // GTEST_SKIP returns only from Read, so callers need READ_OR_STOP to end the test as well.
    if (!why.empty()) GTEST_SKIP() << why;
    drive_.CloseAfter(recycler_);
    recycler_.EnumFiles(drive_.Letter(), drive_.Source());
  }

  // With letter E, "RECYCLED\Dc1.BAT" becomes "E:\RECYCLED\Dc1.BAT". Ways other than Library keep
  // the default letter 'E'.
  QString OnDrive(const QString& relative) const { return QString(drive_.Letter()) + ":\\" + relative; }

  void ExpectEntries(const std::vector<Expected>& expected) {
    // Asserting the count first stops the test on missing or extra entries. Rows are then found by
    // bin path, so the order of entries is not checked here.
    ASSERT_EQ(recycler_.Files().size(), expected.size());
    for (const Expected& row : expected) {
      SCOPED_TRACE(row.bin.toStdString());
      const TRecylceEntry* entry = FindByBin(recycler_.Files(), OnDrive(row.bin));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->Origfilename(), row.orig);
      EXPECT_EQ(entry->FileSize(), row.size);
      EXPECT_EQ(entry->isDirectory(), row.isDirectory);
      EXPECT_EQ(entry->DeleteTime(), row.deleteTimeUtc);  // the tests run in UTC
      EXPECT_EQ(
          entry->IndexFileName().compare(row.index.isEmpty() ? QString() : OnDrive(row.index), Qt::CaseInsensitive), 0);
      const _ItemData& item = *entry->ItemData();
      EXPECT_EQ(Text(item.strFileName), row.fileName);
      EXPECT_EQ(Text(item.strFolder), row.folder);
      // Unlike FindByBin, this comparison is case-sensitive: the record must hold the bin path
      // exactly as the entry reports it.
      EXPECT_EQ(Text(item.strFullPath), entry->BinFilename());
      EXPECT_EQ(item.lStreamDataSize, row.size);
      // The record's modified time carries the deletion time.
      EXPECT_EQ(item.lModifiedTime, entry->DeleteTime());
      EXPECT_EQ(item.bisDirectory, row.isDirectory ? 1 : 0);
      EXPECT_EQ(item.bisDeleted, 0);
      EXPECT_EQ(item.wQuality, 100);
      EXPECT_EQ(item.lEntryID, -1);
      EXPECT_EQ(item.lEntryIDEx, -1);
      EXPECT_EQ(item.iIconIndex, -1);
      // The record must map back to the very entry that owns it.
      EXPECT_EQ(TRecylceEntry::FromItemData(&item), entry);
    }
  }

  // Declared first, so the time zone is UTC before the recycler is built and is restored only
  // after everything else is gone.
  TimeZoneScope zone_{"UTC"};
  TZRRecycler recycler_;
  // Declared last, so it is destroyed first: its destructor clears recycler_ while that object
  // still exists, and only then closes the volume.
  DriveUnderTest drive_;
};

TEST_P(RecyclerLayouts, NtfsDriveGivesEveryReadableItemOfBothLayouts) {
  READ_OR_STOP("ntfs-recycle");
  ExpectEntries(NtfsExpected());
  // "$Recycle.Bin" is read before "RECYCLER".
  const auto& files = recycler_.Files();
  // firstInfo2 is the first entry with no index; every entry from there to the end must also lack
  // one.
  const auto firstInfo2 =
      std::find_if(files.begin(), files.end(), [](const auto& e) { return e->IndexFileName().isEmpty(); });
  EXPECT_TRUE(std::all_of(firstInfo2, files.end(), [](const auto& e) { return e->IndexFileName().isEmpty(); }));
}

TEST_P(RecyclerLayouts, FatDriveReadsShortInfo2Records) {
  READ_OR_STOP("fat-recycle");
  ExpectEntries(FatExpected());
  const TRecylceEntry* brief = FindByBin(recycler_.Files(), OnDrive(R"(RECYCLED\Dc12.DOC)"));
  ASSERT_NE(brief, nullptr);
  // The separate "-truth" scratch folder gives reference bytes for every way, including Library,
  // which does not unpack the tree itself.
  const auto tree = UnpackTree("fat-recycle", "fat-recycle-truth");
  EXPECT_EQ(ReadAll(*brief), FileBytes(tree / "RECYCLED/Dc12.doc"));
}

TEST_P(RecyclerLayouts, RecycledFoldersListTheirContents) {
  READ_OR_STOP("ntfs-recycle");
  const QString b1 = "$Recycle.Bin\\" + kSid + "-1001\\";
  const TRecylceEntry* projects = FindByBin(recycler_.Files(), OnDrive(b1 + "$RFOLD01\\"));
  ASSERT_NE(projects, nullptr);
  // The two children are plan.txt and the subfolder src\, which has one file of its own.
  ASSERT_EQ(projects->Files().size(), 2u);
  const TRecylceEntry* plan = FindByBin(projects->Files(), OnDrive(b1 + "$RFOLD01\\plan.txt"));
  const TRecylceEntry* src = FindByBin(projects->Files(), OnDrive(b1 + "$RFOLD01\\src\\"));
  ASSERT_NE(plan, nullptr);
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(plan->Origfilename(), R"(C:\Users\ann\Projects\plan.txt)");
  // A file inside a recycled folder has its size in the bin and the folder's deletion time.
  const auto tree = UnpackTree("ntfs-recycle", "ntfs-recycle-truth");
  // Paths into the unpacked tree use '/' for the host file system, while drive paths use '\'.
  const auto planBytes = FileBytes(tree / ("$Recycle.Bin/" + kSid.toStdString() + "-1001/$RFOLD01/plan.txt"));
  ASSERT_FALSE(planBytes.isEmpty());
  EXPECT_EQ(plan->FileSize(), planBytes.size());
  // Without this non-zero check, two zero times would pass the equality on the next line.
  EXPECT_NE(projects->DeleteTime(), 0);
  EXPECT_EQ(plan->DeleteTime(), projects->DeleteTime());
  EXPECT_TRUE(plan->IndexFileName().isEmpty());
  EXPECT_EQ(Text(plan->ItemData()->strFileName), "plan.txt");
  EXPECT_TRUE(src->isDirectory());
  EXPECT_EQ(src->Origfilename(), R"(C:\Users\ann\Projects\src\)");
  ASSERT_EQ(src->Files().size(), 1u);
  EXPECT_EQ(src->Files()[0]->Origfilename(), R"(C:\Users\ann\Projects\src\main.c)");

  // The INFO2 folder Dc2: its child keeps its name below the bin folder, while its original path
  // lies below the original folder.
  const TRecylceEntry* old = FindByBin(recycler_.Files(), OnDrive("RECYCLER\\" + kSid + "-500\\Dc2\\"));
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->Files().size(), 1u);
  EXPECT_EQ(old->Files()[0]->Origfilename(), R"(C:\Documents and Settings\ann\Old stuff\inner.txt)");
  EXPECT_EQ(old->Files()[0]->BinFilename(), OnDrive("RECYCLER\\" + kSid + "-500\\Dc2\\inner.txt"));
}

TEST_P(RecyclerLayouts, ItemsReadTheSameBytesAsTheFilesInTheBin) {
  READ_OR_STOP("ntfs-recycle");
  const auto tree = UnpackTree("ntfs-recycle", "ntfs-recycle-truth");
  const QString b1 = "$Recycle.Bin\\" + kSid + "-1001\\";
  const TRecylceEntry* notes = FindByBin(recycler_.Files(), OnDrive(b1 + "$RAB12CD.txt"));
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(notes->BinFileExists());
  EXPECT_EQ(ReadAll(*notes), FileBytes(tree / ("$Recycle.Bin/" + kSid.toStdString() + "-1001/$RAB12CD.txt")));

  const auto device = notes->OpenStream();
  ASSERT_NE(device, nullptr);
  // Reading 15 bytes at offset 15 must return the second 15-byte span of the file, which checks
  // seeking inside the stream.
  ASSERT_TRUE(device->seek(15));
  EXPECT_EQ(device->read(15), QByteArray("notes line 001\n"));
  // 600 is the size the notes row expects.
  EXPECT_EQ(device->size(), 600);

  const TRecylceEntry* memo = FindByBin(recycler_.Files(), OnDrive("RECYCLER\\" + kSid + "-500\\Dc12.doc"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(ReadAll(*memo), FileBytes(tree / ("RECYCLER/" + kSid.toStdString() + "-500/Dc12.doc")));

  // $RGONE01.txt is still listed (it is in NtfsExpected), but it has no bin file, so no stream can
  // be opened.
  const TRecylceEntry* gone = FindByBin(recycler_.Files(), OnDrive(b1 + "$RGONE01.txt"));
  ASSERT_NE(gone, nullptr);
  EXPECT_FALSE(gone->BinFileExists());
  EXPECT_EQ(gone->OpenStream(), nullptr);

  // A folder bin is not a file, so BinFileExists is false, yet its attributes can still be read.
  const TRecylceEntry* folder = FindByBin(recycler_.Files(), OnDrive(b1 + "$RFOLD01\\"));
  ASSERT_NE(folder, nullptr);
  EXPECT_FALSE(folder->BinFileExists());
  const auto attributes = folder->FileAttributes();
  ASSERT_TRUE(attributes.has_value());
  EXPECT_NE(*attributes & 0x10u, 0u);
}

// Through the volume the real library reads the fixture images; the stand-in library serves only
// what no image made here has (short-name aliases, damaged bins).
INSTANTIATE_TEST_SUITE_P(Ways, RecyclerLayouts, ::testing::Values(Way::Mounted, Way::Library), WayName);

TEST(RecyclerThroughVolume, ShortNameAliasesGiveNoSecondEntry) {
  TimeZoneScope zone("UTC");
  DriveUnderTest drive;
  ASSERT_EQ(drive.Open(Way::FakeVolume, "ntfs-recycle", "ntfs-recycle-alias"), "");
  const std::string b1 = "$Recycle.Bin/" + kSid.toStdString() + "-1001";
  drive.Fake()->AddAlias(b1 + "/$IAB12CD.txt", u"$IAB12~1.TXT");
  drive.Fake()->AddAlias("$Recycle.Bin", u"$RECYC~1.BIN");
  TZRRecycler recycler;
  recycler.EnumFiles(drive.Letter(), drive.Source());
  EXPECT_EQ(recycler.Files().size(), NtfsExpected().size());
}

}  // namespace
}  // namespace recyclertest
