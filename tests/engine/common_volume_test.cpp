/*
 * Tests the behaviour shared by all volume readers through BareVolume, a subclass whose overrides
 * find nothing, so only TCommonVolume code and the free record helpers run. It checks the error
 * texts, the placeholder entries present right after construction, opening and closing an image by
 * drive letter, and the progress tally of saved bytes against the total given to BeginRecycling.
 * It also checks the date, flag and size filters that read an _EnumOptions record. The flag and
 * size filters are driven by parameterized tables with one row per case.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/common_volume.h"
#include "support/test_images.h"

namespace {

using fse::ErrorCodeText;
using fse::kErrorParentNotFound;
using fse::TCommonVolume;

// The smallest concrete volume: the shared behaviour of the base class, nothing parsed.
class BareVolume : public TCommonVolume {
 public:
  // The overrides report no children, no deleted entries and no enumeration, and no path resolves,
  // so any result the tests see comes from the base class.
  bool isFolderEmpty(PItemData) override { return true; }
  bool HasDeletedChilds(PItemData) override { return false; }
  int SubFolderCount(PItemData) override { return 0; }
  bool EntryIsIndirectChildOf(PItemData, std::int64_t, std::int64_t) override { return false; }
  _EnumResult StartEnumeration(PEnumOptions) override { return {}; }
  std::int64_t RecycleEntry(PItemData, const std::u16string&, bool) override { return 0; }
  bool PathToID(const std::u16string&, std::int64_t&, std::int64_t&) override { return false; }

  using TCommonVolume::BeginRecycling;
  using TCommonVolume::DoEnumerate;
  using TCommonVolume::DoProgress;
};

// Every code the library can return has an English and a German text of its own; numbers that are no
// code have none.
TEST(CommonVolume, EveryErrorCodeHasItsTexts) {
  std::set<std::u16string_view> english;
  std::set<std::u16string_view> german;
  // Walks every number up to kErrorParentNotFound, which the test treats as the last code. The
  // sets below fail the test when two codes share a text.
  for (int code = 0; code <= kErrorParentNotFound; ++code) {
    if (code == 4 || code == 5) {  // never used
      EXPECT_EQ(TCommonVolume::ErrorToString(code), u"") << code;
      continue;
    }
    EXPECT_FALSE(ErrorCodeText(code).empty()) << code;
    EXPECT_FALSE(ErrorCodeText(code, true).empty()) << code;
    // insert().second is false when the text is already in the set, so a duplicate text is
    // reported with its code.
    EXPECT_TRUE(english.insert(ErrorCodeText(code)).second) << code;
    EXPECT_TRUE(german.insert(ErrorCodeText(code, true)).second) << code;
    // ErrorToString gives the English text, the one returned when ErrorCodeText gets no second
    // argument.
    EXPECT_EQ(TCommonVolume::ErrorToString(code), ErrorCodeText(code)) << code;
  }
  EXPECT_EQ(TCommonVolume::ErrorToString(0), u"No Error");
  // Below 0, one past the last code, and a far-off number all give an empty text.
  for (const int none : {-1, kErrorParentNotFound + 1, 999}) EXPECT_EQ(TCommonVolume::ErrorToString(none), u"") << none;
}

TEST(CommonVolume, BaseEntriesAfterConstruction) {
  BareVolume volume;
  // The placeholder entry exists before any volume is opened.
  const PItemData unknown = volume.UnknownFilesAndFolders();
  ASSERT_NE(unknown, nullptr);
  // Packed fields are copied out: gtest would bind references to misaligned members.
  const char16* name = unknown->strFileName;
  const char16* path = unknown->strFullPath;
  const std::int64_t id = unknown->lEntryID;
  const std::int64_t idEx = unknown->lEntryIDEx;
  EXPECT_EQ(std::u16string(name), u"Unknown Files and Folders");
  EXPECT_EQ(std::u16string(path), u"Unknown Files and Folders");
  EXPECT_NE(name, path);  // separate copies
  EXPECT_EQ(id, -1);
  EXPECT_EQ(idEx, 0);
  // Adding the two flags checks that both are zero in one expectation and passes a temporary
  // rather than the packed fields themselves.
  EXPECT_EQ(unknown->bisDirectory + unknown->bisDeleted, 0);
  ASSERT_NE(volume.RootEntry(), nullptr);
  // The + 0u turns the packed field into a plain value before gtest takes it.
  EXPECT_EQ(volume.RootEntry()->cbSize + 0u, 0u);
  EXPECT_EQ(volume.VolumeHandle(), 0);
}

TEST(CommonVolume, OpenAndCloseTwice) {
  REQUIRE_FIXTURE(image, "fat12-basic");
  BareVolume volume;
  EXPECT_EQ(volume.OpenVolume(testsupport::DriveLetterFor(image), false, true), 0);
  EXPECT_GT(volume.VolumeHandle(), 2);
  EXPECT_EQ(volume.CloseVolume(), 0);
  // A second close returns 3 instead of 0. Once closed, the handle is -1 and the drive is a
  // backslash.
  EXPECT_EQ(volume.CloseVolume(), 3);
  EXPECT_EQ(volume.VolumeHandle(), -1);
  EXPECT_EQ(volume.Drive(), u'\\');
}

TEST(CommonVolume, OpenOfUnknownDriveFails) {
  BareVolume volume;
  // Opening a drive letter with no image behind it returns 1 and leaves the handle at -1.
  EXPECT_EQ(volume.OpenVolume(u'B', false, false), 1);
  EXPECT_EQ(volume.VolumeHandle(), -1);
}

// Keeps the arguments of the last progress call; stop chooses what the callback returns.
struct ProgressLog {
  int calls = 0;
  std::int64_t current = 0;
  std::int64_t total = 0;
  bool stop = false;
};

// A non-zero return asks the volume to stop, which DoProgress passes on by returning true.
FseBool FSE_CALL RecordProgress(int32_t, const char16*, int64_t current, int64_t total, void* user) {
  auto* log = static_cast<ProgressLog*>(user);
  ++log->calls;
  log->current = current;
  log->total = total;
  return log->stop ? 1 : 0;
}

TEST(CommonVolume, ProgressWithoutCallbackStillCountsSavedBytes) {
  BareVolume volume;
  volume.BeginRecycling(1000);
  // With no callback set, DoProgress still adds each byte count to the running sum and returns
  // false, so 500 is already counted when the callback is attached.
  EXPECT_FALSE(volume.DoProgress(0, 300, 0));
  EXPECT_FALSE(volume.DoProgress(0, 200, 0));

  ProgressLog log;
  volume.SetCallBackUserData(&log);
  volume.SetOnProgressCallBack(&RecordProgress);
  EXPECT_FALSE(volume.DoProgress(0, 100, 0));
  EXPECT_EQ(log.current, 600);  // 300 + 200 + 100 of the whole save
  EXPECT_EQ(log.total, 1000);
  log.stop = true;
  // The callback's stop request makes DoProgress return true.
  EXPECT_TRUE(volume.DoProgress(0, 1, 0));
}

TEST(CommonVolume, EnumerateWithoutCallbackIsFalse) {
  BareVolume volume;
  // With no enumerate callback, DoEnumerate reports false for the root entry.
  EXPECT_FALSE(volume.DoEnumerate(volume.RootEntry(), 1, 1));
}

// Zero-initialises every field, so only the date filter is set.
_EnumOptions DateOptions(TDateType type, std::int64_t from, std::int64_t to) {
  _EnumOptions options{};
  options.eDateType = type;
  options.lDateFrom = from;
  options.lDateTo = to;
  return options;
}

TEST(CommonVolume, MatchesDatePicksTheTimeAndIsInclusive) {
  const std::int64_t t = 133'000'000'000'000'000;
  auto exact = DateOptions(dt_lastmodified, t, t);
  // The first three arguments are the created, last-modified and last-read times. The option's
  // type picks which one is compared with the inclusive range.
  EXPECT_TRUE(TCommonVolume::MatchesDate(0, t, 0, &exact));
  EXPECT_FALSE(TCommonVolume::MatchesDate(0, t + 1, 0, &exact));
  EXPECT_FALSE(TCommonVolume::MatchesDate(0, t - 1, 0, &exact));
  auto created = DateOptions(dt_created, t, t + 10);
  EXPECT_TRUE(TCommonVolume::MatchesDate(t + 10, 0, 0, &created));
  // The created time is 0, outside the range, so this fails although the other two times lie
  // inside it.
  EXPECT_FALSE(TCommonVolume::MatchesDate(0, t + 5, t + 5, &created));
  auto read = DateOptions(dt_lastread, t, t);
  EXPECT_TRUE(TCommonVolume::MatchesDate(0, 0, t, &read));
  auto other = DateOptions(7, t, t);
  // A type that is none of the three known ones lets every entry pass.
  EXPECT_TRUE(TCommonVolume::MatchesDate(0, 0, 0, &other));
}

// check selects the flags that are tested; required gives the state each checked flag must have.
struct FlagCase {
  TfileFlags check;
  TfileFlags required;
  bool isdir;
  std::uint32_t attributes;
  bool passes;
};

class MatchesFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(MatchesFlagsTest, EveryCheckedFlagMustHaveItsState) {
  const FlagCase& c = GetParam();
  _EnumOptions options{};
  options.eCheckFlags = c.check;
  options.eFileFlags = c.required;
  // Attributes use the Windows attribute bits, while the directory state comes from isdir. For
  // example, with check = read-only and required = 0, 0x21 carries the read-only bit 0x1 and
  // fails. In the 0xA00 row, the compressed bit 0x800 is set, but so is the sparse bit 0x200,
  // which must be clear.
  EXPECT_EQ(TCommonVolume::MatchesFlags(c.isdir, c.attributes, &options), c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchesFlagsTest,
    ::testing::Values(
        FlagCase{0, 0, true, 0xFFFF, true},                        // nothing checked
        FlagCase{FSE_SET_BIT(ff_readonly), 0, false, 0x20, true},  // read-only clear
        FlagCase{FSE_SET_BIT(ff_readonly), 0, false, 0x21, false},
        FlagCase{FSE_SET_BIT(ff_hidden), FSE_SET_BIT(ff_hidden), false, 0x2, true},
        FlagCase{FSE_SET_BIT(ff_hidden), FSE_SET_BIT(ff_hidden), false, 0x4, false},
        FlagCase{FSE_SET_BIT(ff_directory), FSE_SET_BIT(ff_directory), true, 0, true},
        FlagCase{FSE_SET_BIT(ff_directory), 0, true, 0, false},
        FlagCase{FSE_SET_BIT(ff_compressed) | FSE_SET_BIT(ff_sparse), FSE_SET_BIT(ff_compressed), false, 0x800, true},
        FlagCase{FSE_SET_BIT(ff_compressed) | FSE_SET_BIT(ff_sparse), FSE_SET_BIT(ff_compressed), false, 0xA00, false},
        FlagCase{FSE_SET_BIT(ff_encrypted) | FSE_SET_BIT(ff_system) | FSE_SET_BIT(ff_archiv),
                 FSE_SET_BIT(ff_encrypted) | FSE_SET_BIT(ff_system) | FSE_SET_BIT(ff_archiv), false, 0x4024, true}),
    [](const auto& row) { return std::to_string(row.index); });

struct SizeCase {
  std::int64_t from;
  std::int64_t to;
  std::int64_t size;
  bool passes;
};

class MatchesSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MatchesSizeTest, BoundsAreInclusiveAndNegativeSwitchesOff) {
  const SizeCase& c = GetParam();
  // Starts from the defaults so that only the size bounds differ between rows.
  _EnumOptions options = DefaultEnumOptions();
  options.lSizeFrom = c.from;
  options.lSizeTo = c.to;
  // A negative lower bound switches the filter off whatever the upper bound is. A negative upper
  // bound leaves the range open above, and both bounds are inclusive.
  EXPECT_EQ(TCommonVolume::MatchesSize(c.size, &options), c.passes);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchesSizeTest,
                         ::testing::Values(SizeCase{-1, -1, 12345, true},  // off
                                           SizeCase{-1, 100, 5000, true},  // off: the upper bound is ignored too
                                           SizeCase{0, -1, 0, true},       // open upper bound
                                           SizeCase{1, -1, 0, false},      // folders have size 0
                                           SizeCase{10, 20, 10, true}, SizeCase{10, 20, 20, true},
                                           SizeCase{10, 20, 9, false}, SizeCase{10, 20, 21, false},
                                           SizeCase{0, 0, 0, true}, SizeCase{0, 0, 1, false}),
                         [](const auto& row) { return std::to_string(row.index); });

TEST(BoundaryRecords, DefaultEnumOptionsFilterNothing) {
  const _EnumOptions options = DefaultEnumOptions();
  EXPECT_EQ(options.cbSize, sizeof(_EnumOptions));
  EXPECT_EQ(options.eEnumType, FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted));
  EXPECT_TRUE(options.strWildMask == nullptr && options.strParentFolderPath == nullptr);
  // Packed fields are copied out: gtest would bind references to misaligned members.
  const std::int32_t minQuality = options.wMinQuality;
  const std::int64_t dateFrom = options.lDateFrom;
  EXPECT_EQ(minQuality, 0);
  EXPECT_LT(dateFrom, 0);  // the readers test dates only from 0 on
  for (const std::int64_t value : {std::int64_t{0}, std::int64_t{1}, std::int64_t{133'000'000'000'000'000}}) {
    EXPECT_TRUE(TCommonVolume::MatchesSize(value, &options));
    // value != 0 toggles the directory state, so files and folders both pass when no flag is
    // checked.
    EXPECT_TRUE(TCommonVolume::MatchesFlags(value != 0, 0xFFFF, &options));
  }
}

TEST(BoundaryRecords, FreeItemDataReleasesTheTypeName) {
  PItemData item = NewItemData();
  ASSERT_NE(item, nullptr);
  // A new record has cbSize 0.
  EXPECT_EQ(item->cbSize, 0u);
  item->strTypeName = DuplicateWideString(u"Text Document");
  EXPECT_EQ(std::u16string(item->strTypeName), u"Text Document");
  FreeItemData(item);  // the sanitizer build reports a leak or double free here
  // A null source still yields an allocated empty string, which is released with FreeWideString.
  char16* empty = DuplicateWideString(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  FreeWideString(empty);
}

}  // namespace
