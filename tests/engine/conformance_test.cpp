// What every volume reader owes its callers, stated once and run against each reader on a few images:
// the listing The Sleuth Kit gives, a stop that keeps what was found, damage that is noted and never
// reported as success, saved bytes equal to the peer's, names unique in their folder and paths that lead
// back to their entries. A new reader or image is one line of kCases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>

#include "exfat/exfat_volume.h"
#include "fat/fat_volume.h"
#include "fsengine/filetime.h"
#include "fsengine/wide_string.h"
#include "ntfs/ntfs_volume.h"
#include "support/enumeration.h"
#include "support/peer_listing.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

template <class Reader>
std::unique_ptr<fse::TCommonVolume> Make() {
  return std::make_unique<Reader>();
}

enum class Origin : std::uint8_t { kFixture, kCorpus, kSample };

struct ReaderCase {
  const char* name;
  std::unique_ptr<fse::TCommonVolume> (*make)();
  Origin origin;
  const char* image;          // fixture name, corpus path or forensics-samples disk
  std::int64_t volumeSector;  // where the volume starts on the image (the peer's -o)
};

const ReaderCase kCases[] = {
    {"ntfs_basic", &Make<fse::TNTFSVolume>, Origin::kFixture, "ntfs-basic", 0},
    {"ntfs_cluster_512", &Make<fse::TNTFSVolume>, Origin::kFixture, "ntfs-cluster-512", 0},
    {"ntfs_sample", &Make<fse::TNTFSVolume>, Origin::kSample, "fs.ntfs", 2048},
    {"ntfs_dftt07", &Make<fse::TNTFSVolume>, Origin::kCorpus, "dftt07-ntfs-undel/7-ntfs-undel.dd.gz", 0},
    {"fat12_basic", &Make<fse::TFATVolume>, Origin::kFixture, "fat12-basic", 0},
    {"fat16_basic", &Make<fse::TFATVolume>, Origin::kFixture, "fat16-basic", 0},
    {"fat32_basic", &Make<fse::TFATVolume>, Origin::kFixture, "fat32-basic", 0},
    {"fat32_sample", &Make<fse::TFATVolume>, Origin::kSample, "fs.vfat", 2048},
    {"exfat_fuse", &Make<fse::ExfatVolume>, Origin::kFixture, "exfat-fuse", 0},
    {"exfat_sample", &Make<fse::ExfatVolume>, Origin::kSample, "fs.exfat", 2048},
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << c.name;
}

// The record or directory-entry number of a body-file line ("65-128-2" is record 65).
std::string PeerAddress(const std::vector<std::string>& line) {
  const std::string& address = line[testsupport::kBodyAddress];
  return address.substr(0, address.find('-'));
}

// The file systems' own files ($MFT, $Extend/$Quota:$Q, $UPCASE_TABLE): the peer lists them, our readers
// show what users stored.
bool IsMetadata(const std::string& name) {
  return name.find("/$") != std::string::npos;
}

// Names the peer lists wrongly, each with the reason (body-file names), and the original file where the
// package of the image holds it.
struct Excuse {
  const char* caseName;
  const char* name;
  const char* original;  // below /usr/share/forensics-samples/original-files, or nullptr
  const char* why;
};
const Excuse kExcuses[] = {
    {"fat32_sample", "/pic2/d-debian.ppm (deleted)", "pic2/d-debian.ppm",
     "the peer reads a deleted folder's first cluster only; its entries go on in the next"},
    {"fat32_sample", "/pic2/d-debian.xcf (deleted)", "pic2/d-debian.xcf",
     "the peer reads a deleted folder's first cluster only; its entries go on in the next"},
};

constexpr char kOriginals[] = "/usr/share/forensics-samples/original-files";

const Excuse* ExcuseFor(const std::string& caseName, const std::string& name) {
  const auto* found =
      std::ranges::find_if(kExcuses, [&](const Excuse& e) { return caseName == e.caseName && name == e.name; });
  return found == std::end(kExcuses) ? nullptr : found;
}

// Both listings, with the peer's addresses (and ours, where the reader gives them) to pair names the
// peer gets wrong in ways it always does.
struct Listings {
  testsupport::BodyLines peer;
  std::multimap<std::string, std::string> peerNamesByAddress;
  std::multimap<std::string, PItemData> ours;
  std::map<std::string, std::string> ourAddresses;

  // The peer cuts some long FAT names short (it loses long-name slots): the same entry, a shorter name.
  [[nodiscard]] bool CutShort(const std::string& shorter, const std::string& longer) const {
    return shorter.size() < longer.size() && !ours.contains(shorter) && !peer.contains(longer);
  }
  [[nodiscard]] bool PeerMistakeInWhatWeMiss(const std::string& name, const std::string& address) const {
    // A deleted folder whose first cluster a live folder took over: the peer lists that folder's entries
    // a second time (same addresses), under the deleted one.
    const bool inDeletedFolder = peer.contains(name.substr(0, name.rfind('/')) + " (deleted)");
    for (auto [at, end] = peerNamesByAddress.equal_range(address); at != end && inDeletedFolder; ++at) {
      if (at->second != name && ours.contains(at->second)) return true;
    }
    return std::ranges::any_of(ourAddresses,
                               [&](const auto& our) { return our.second == address && CutShort(name, our.first); });
  }
  [[nodiscard]] bool PeerMistakeInWhatItLacks(const std::string& name) const {
    const auto address = ourAddresses.find(name);
    if (address == ourAddresses.end()) return false;
    for (auto [at, end] = peerNamesByAddress.equal_range(address->second); at != end; ++at) {
      if (CutShort(at->second, name)) return true;
    }
    return false;
  }
};

bool IsExfat(const ReaderCase& c) {
  return c.make == &Make<fse::ExfatVolume>;
}

std::string Utf8(const char16_t* text) {
  return text == nullptr ? std::string() : fse::ToUtf8(text);
}

// The entry's name as a body file gives it, without the drive: "/docs/a.txt:stream (deleted)".
std::string BodyName(const _ItemData& item) {
  std::string path = Utf8(item.strFullPath);
  path = path.substr(std::min(path.size(), path.find(':') + 1));
  for (char& c : path) c = c == '\\' ? '/' : c;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string stream = Utf8(item.strDataStreamName);
  if (!stream.empty()) path += ":" + stream;
  return item.bisDeleted != 0 ? path + " (deleted)" : path;
}

struct Scan {
  std::unique_ptr<fse::TCommonVolume> volume;
  int code = -1;
};

// Opens the image's volume with the case's reader; progress goes to the callback when one is given.
Scan Open(const ReaderCase& c, const fs::path& image, TOnProgressCallback progress = nullptr, void* user = nullptr) {
  Scan scan{c.make(), -1};
  scan.volume->SetOnProgressCallBack(progress);
  scan.volume->SetCallBackUserData(user);
  scan.code = scan.volume->OpenVolume(testsupport::DriveLetterFor(image), false, true);
  scan.volume->SetOnProgressCallBack(nullptr);
  scan.volume->SetCallBackUserData(nullptr);
  return scan;
}

// Everything below the root, live and deleted, with named streams.
std::vector<PItemData> Tree(fse::TCommonVolume& volume, _EnumResult* result = nullptr) {
  _EnumOptions o = DefaultEnumOptions();
  o.eEnumType = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);
  o.lParentFolderID = volume.RootEntry()->lEntryID;
  o.lParentFolderIDEx = volume.RootEntry()->lEntryIDEx;
  o.bRecurseFolders = 1;
  o.enumalternatedatastreams = 1;
  return testsupport::Enumerate(volume, o, result);
}

std::vector<std::string> PeerCommand(const char* tool, const ReaderCase& c, const fs::path& image) {
  return {tool, "-o", std::to_string(c.volumeSector), image.string()};
}

testsupport::BodyLines PeerListing(const ReaderCase& c, const fs::path& image) {
  std::vector<std::string> argv = PeerCommand("fls", c, image);
  argv.insert(argv.begin() + 1, {"-r", "-m", "C:"});
  const auto peer = testsupport::RunCommand(argv);
  EXPECT_EQ(peer.exitCode, 0) << c.name;
  return testsupport::ParseBodyFile(peer.output, false);
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ReaderConformance : public ::testing::TestWithParam<ReaderCase> {
 protected:
  // Times are compared in UTC, as the peer writes them.
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
  }

  void SetUp() override {
    const ReaderCase& c = GetParam();
    std::optional<fs::path> found;
    switch (c.origin) {
      case Origin::kFixture:
        found = testsupport::FixtureImage(c.image);
        ASSERT_TRUE(found.has_value()) << "fixture image missing: " << c.image;
        break;
      case Origin::kCorpus:
        found = testsupport::CorpusImage(c.image);
        if (!found) GTEST_SKIP() << "corpus image not available: " << testsupport::CorpusDir() / c.image;
        break;
      case Origin::kSample:
        found = testsupport::SampleImage(c.image);
        if (!found) GTEST_SKIP() << "forensics-samples disk not installed: " << c.image;
        break;
    }
    image_ = *found;
  }

  fs::path image_;
};

TEST_P(ReaderConformance, ListingEqualsTheSleuthKits) {
  const ReaderCase& c = GetParam();
  if (!testsupport::HaveTool("fls")) GTEST_SKIP() << "needs The Sleuth Kit (fls)";
  const testsupport::BodyLines peer = PeerListing(c, image_);
  Scan scan = Open(c, image_);
  ASSERT_EQ(scan.code, fse::kErrorNone);
  Listings both{peer, {}, {}, {}};
  for (const auto& [name, line] : peer) both.peerNamesByAddress.emplace(PeerAddress(line), name);
  for (const PItemData item : Tree(*scan.volume)) {
    // Entries of lost folders ("Unknown Folder (37_1) \a.txt"): the peer gathers them in its $OrphanFiles.
    if (Utf8(item->strFullPath).find(":\\") == std::string::npos) continue;
    both.ours.emplace(BodyName(*item), item);
    _EntryDetails details{};
    details.cbSize = sizeof details;
    if (scan.volume->DescribeEntry(item, details))
      both.ourAddresses.emplace(BodyName(*item), std::to_string(+details.address));
  }
  const auto& ours = both.ours;
  for (const auto& [name, line] : peer) {
    if (!ours.contains(name) && !IsMetadata(name) && !both.PeerMistakeInWhatWeMiss(name, PeerAddress(line))) {
      ADD_FAILURE() << c.name << ": we miss " << name;
    }
  }
  for (const auto& [name, item] : ours) {
    if (!peer.contains(name) && !IsMetadata(name) && !both.PeerMistakeInWhatItLacks(name) &&
        ExcuseFor(c.name, name) == nullptr) {
      ADD_FAILURE() << c.name << ": fls lacks " << name;
    }
  }
  for (const auto& [name, item] : ours) {
    const auto theirs = peer.find(name);
    if (theirs == peer.end() || item->bisDirectory != 0) continue;
    EXPECT_EQ(std::to_string(+item->lStreamDataSize), theirs->second[testsupport::kBodySize]) << c.name << ": " << name;
    const std::int64_t modified = fse::FileTimeToUnixSeconds(+item->lModifiedTime);
    const std::int64_t peerModified = std::stoll(theirs->second[8]);
    if (IsExfat(c)) {
      // The peer reads exFAT times as wall-clock times and ignores their UTC offset: ours differ from its
      // by that offset, whole quarter hours of at most a day.
      EXPECT_EQ((modified - peerModified) % 900, 0) << c.name << ": " << name;
      EXPECT_LE(std::abs(modified - peerModified), 86400) << c.name << ": " << name;
    } else {
      EXPECT_EQ(modified, peerModified) << c.name << ": " << name;
    }
  }
}

// Counts progress calls and asks to stop at the call numbered stopAt (0: never).
struct ProgressCounter {
  int calls = 0;
  int stopAt = 0;
};

FseBool FSE_CALL CountProgress(std::int32_t, const char16*, std::int64_t, std::int64_t, void* user) {
  auto* counter = static_cast<ProgressCounter*>(user);
  return ++counter->calls == counter->stopAt ? 1 : 0;
}

FseBool FSE_CALL StopAtFirstEntry(PItemData, std::int64_t, std::int64_t, void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

TEST_P(ReaderConformance, StopGivesCode10AndKeepsWhatWasFound) {
  const ReaderCase& c = GetParam();
  ProgressCounter whole;
  Scan full = Open(c, image_, &CountProgress, &whole);
  ASSERT_EQ(full.code, fse::kErrorNone);
  ASSERT_GE(whole.calls, 1) << c.name << ": the scan reports no progress";
  std::set<std::string> everything;
  for (const PItemData item : Tree(*full.volume)) everything.insert(BodyName(*item));

  ProgressCounter halfway{0, (whole.calls + 1) / 2};
  Scan stopped = Open(c, image_, &CountProgress, &halfway);
  EXPECT_EQ(stopped.code, fse::kErrorCancelled)
      << c.name << ": stopped at progress call " << halfway.stopAt << " of " << whole.calls;
  ASSERT_NE(stopped.volume->RootEntry(), nullptr);
  _EnumResult listed{};
  for (const PItemData item : Tree(*stopped.volume, &listed)) {
    EXPECT_TRUE(everything.contains(BodyName(*item))) << c.name << ": after the stop " << BodyName(*item);
  }
  EXPECT_EQ(listed.errorcode, fse::kErrorNone);

  // An enumeration stopped by its callback says so too.
  int reported = 0;
  _EnumOptions o = DefaultEnumOptions();
  o.lParentFolderID = full.volume->RootEntry()->lEntryID;
  o.lParentFolderIDEx = full.volume->RootEntry()->lEntryIDEx;
  o.bRecurseFolders = 1;
  full.volume->SetOnEnumerateCallBack(&StopAtFirstEntry);
  full.volume->SetCallBackUserData(&reported);
  const _EnumResult result = full.volume->StartEnumeration(&o);
  EXPECT_EQ(result.errorcode, fse::kErrorCancelled) << c.name;
  EXPECT_EQ(reported, 1) << c.name;
}

// ---- damage laid on a copy of the image ---------------------------------------------------------------

std::uint64_t Get(const Bytes& b, std::size_t at, unsigned size) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < size && at + i < b.size(); ++i) v |= std::uint64_t{b[at + i]} << (8 * i);
  return v;
}

void Put(Bytes& b, std::size_t at, unsigned size, std::uint64_t v) {
  for (unsigned i = 0; i < size && at + i < b.size(); ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A file allocation table as it lies in the image: FAT12, FAT16, FAT32 or exFAT entries.
struct AllocationTable {
  std::size_t offset = 0;  // first byte, in the image
  std::size_t bytes = 0;   // every copy
  int bits = 0;
  std::uint64_t clusters = 0;

  [[nodiscard]] std::uint32_t Entry(const Bytes& b, std::uint64_t n) const {
    if (bits == 12) {
      const std::uint64_t v = Get(b, offset + n * 3 / 2, 2);
      return static_cast<std::uint32_t>(n % 2 == 0 ? v & 0xFFF : v >> 4);
    }
    return static_cast<std::uint32_t>(Get(b, offset + n * bits / 8, bits / 8)) & (bits == 32 ? 0x0FFFFFFF : ~0U);
  }
  void SetEntry(Bytes& b, std::uint64_t n, std::uint32_t value) const {
    if (bits == 12) {
      const std::size_t at = offset + n * 3 / 2;
      const auto v = static_cast<std::uint32_t>(Get(b, at, 2));
      Put(b, at, 2, n % 2 == 0 ? (v & 0xF000) | value : (v & 0x000F) | value << 4);
    } else {
      Put(b, offset + n * bits / 8, bits / 8, value);
    }
  }
};

AllocationTable TableOf(const Bytes& b, std::size_t volume, bool exfat) {
  AllocationTable t;
  if (exfat) {
    const std::size_t sector = std::size_t{1} << b[volume + 108];
    t.offset = volume + Get(b, volume + 80, 4) * sector;
    t.bytes = Get(b, volume + 84, 4) * sector * b[volume + 110];
    t.bits = 32;
    t.clusters = Get(b, volume + 92, 4) + 2;
    return t;
  }
  const std::uint64_t sector = Get(b, volume + 11, 2);
  const std::uint64_t perFat = Get(b, volume + 22, 2) != 0 ? Get(b, volume + 22, 2) : Get(b, volume + 36, 4);
  const std::uint64_t sectors = Get(b, volume + 19, 2) != 0 ? Get(b, volume + 19, 2) : Get(b, volume + 32, 4);
  const std::uint64_t reserved = Get(b, volume + 14, 2);
  const std::uint64_t rootSectors = (Get(b, volume + 17, 2) * 32 + sector - 1) / sector;
  t.offset = volume + reserved * sector;
  t.bytes = perFat * sector * b[volume + 16];
  t.clusters = (sectors - reserved - perFat * b[volume + 16] - rootSectors) / b[volume + 13] + 2;
  t.bits = t.clusters < 4087 ? 12 : t.clusters < 65527 ? 16 : 32;
  return t;
}

// The byte offset of MFT record n, from the boot sector.
std::size_t MftRecord(const Bytes& b, std::size_t volume, std::uint64_t n) {
  const std::uint64_t cluster = Get(b, volume + 11, 2) * b[volume + 13];
  const auto encoded = static_cast<std::int8_t>(b[volume + 0x40]);
  const std::uint64_t recordSize = encoded < 0 ? std::uint64_t{1} << -encoded : encoded * cluster;
  return volume + Get(b, volume + 0x30, 8) * cluster + n * recordSize;
}

// NTFS keeps no chains: its loop is a folder whose file name calls the folder its own parent. The first
// live user folder gets it. The MFT may lie in pieces: records are found by the number each holds.
bool LoopFolder(Bytes& b, std::size_t volume) {
  const std::size_t recordSize = MftRecord(b, volume, 1) - MftRecord(b, volume, 0);
  for (std::size_t record = MftRecord(b, volume, 0); record + recordSize <= b.size(); record += recordSize) {
    const std::uint64_t number = Get(b, record + 0x2C, 4);
    if (!std::equal(b.begin() + record, b.begin() + record + 4, "FILE") || number < 24 ||
        (Get(b, record + 0x16, 2) & 3) != 3) {
      continue;
    }
    // Every name of it (a long name and its short form are two).
    bool looped = false;
    for (std::size_t at = record + Get(b, record + 0x14, 2); at + 0x18 < record + recordSize;) {
      const std::uint64_t type = Get(b, at, 4);
      const std::uint64_t length = Get(b, at + 4, 4);
      if (type == 0xFFFFFFFF || length < 0x18) break;
      if (type == 0x30) {
        Put(b, at + Get(b, at + 0x14, 2), 6, number);
        Put(b, at + Get(b, at + 0x14, 2) + 6, 2, Get(b, record + 0x10, 2));
        looped = true;
      }
      at += length;
    }
    if (looped) return true;
  }
  return false;
}

enum class Damage : std::uint8_t { kCut, kZeroedTable, kLoop };

// Lays the damage on the bytes; false when the volume holds nothing it could be laid on.
bool LayDamage(Bytes& b, std::size_t volume, Damage damage) {
  const bool ntfs = std::equal(b.begin() + volume + 3, b.begin() + volume + 11, "NTFS    ");
  const bool exfat = std::equal(b.begin() + volume + 3, b.begin() + volume + 11, "EXFAT   ");
  switch (damage) {
    case Damage::kCut: b.resize(volume + (b.size() - volume) * 2 / 5); return true;
    case Damage::kZeroedTable:
      if (ntfs) {
        // The first 16 records: the system files and the root folder.
        std::fill(b.begin() + MftRecord(b, volume, 0), b.begin() + MftRecord(b, volume, 16), 0);
      } else {
        const AllocationTable t = TableOf(b, volume, exfat);
        std::fill(b.begin() + t.offset, b.begin() + t.offset + t.bytes, 0);
      }
      return true;
    case Damage::kLoop:
      if (ntfs) return LoopFolder(b, volume);
      const AllocationTable t = TableOf(b, volume, exfat);
      // The first chain of three clusters or more, a -> n -> ...: n leads back to a, inside the chain.
      for (std::uint64_t a = 2; a < t.clusters; ++a) {
        const std::uint32_t n = t.Entry(b, a);
        const auto valid = [&t, a](std::uint64_t x) { return x >= 2 && x < t.clusters && x != a; };
        if (valid(n) && valid(t.Entry(b, n)) && t.Entry(b, n) != n) {
          t.SetEntry(b, n, static_cast<std::uint32_t>(a));
          return true;
        }
      }
      if (exfat) {
        // Files written whole use no chain on exFAT; the root folder always does: it leads to itself.
        const auto root = static_cast<std::uint32_t>(Get(b, volume + 96, 4));
        t.SetEntry(b, root, root);
        return true;
      }
      return false;
  }
  return false;
}

TEST_P(ReaderConformance, DamageIsNotedAndNeverSuccess) {
  const ReaderCase& c = GetParam();
  const Bytes original = ReadBytes(image_);
  const auto volume = static_cast<std::size_t>(c.volumeSector * 512);
  for (const auto& [damage, what] :
       {std::pair{Damage::kCut, "cut short"}, std::pair{Damage::kZeroedTable, "zeroed table"},
        std::pair{Damage::kLoop, "looping chain"}}) {
    Bytes bytes = original;
    ASSERT_TRUE(LayDamage(bytes, volume, damage)) << c.name << ": nothing to lay " << what << " on";
    // A file of its own per damage: the drive table knows an image by its path.
    const fs::path copy =
        testsupport::ScratchDir(std::string("conformance-") + c.name + "-" + std::to_string(static_cast<int>(damage))) /
        "damaged.img";
    WriteBytes(copy, bytes);
    Scan scan = Open(c, copy);
    // The damage notes are what callers learn damage from; the code says whether what was read is usable.
    EXPECT_FALSE(scan.volume->DamageNotes().empty())
        << c.name << ", " << what << ": no note (code " << scan.code << ")";
    if (scan.volume->RootEntry() != nullptr && scan.code == fse::kErrorNone) Tree(*scan.volume);
    EXPECT_EQ(ReadBytes(copy), bytes) << c.name << ", " << what << ": the image was written to";
  }
}

// ---- saves, names and paths ---------------------------------------------------------------------------

// The files a save wrote, by the path on the volume they come from (progress status 3: the path written,
// then the volume's path).
using SavedFiles = std::multimap<std::u16string, fs::path>;
FseBool FSE_CALL CollectSaved(std::int32_t status, const char16* data, std::int64_t, std::int64_t, void* user) {
  if (status == FSE_PROGRESS_FILE_SAVED) {
    const std::u16string written(data);
    static_cast<SavedFiles*>(user)->emplace(std::u16string(data + written.size() + 1), fse::ToUtf8(written));
  }
  return 0;
}

TEST_P(ReaderConformance, SavedBytesEqualThePeers) {
  const ReaderCase& c = GetParam();
  if (!testsupport::HaveTool("icat")) GTEST_SKIP() << "needs The Sleuth Kit (icat)";
  const testsupport::BodyLines peer = PeerListing(c, image_);
  Scan scan = Open(c, image_);
  ASSERT_EQ(scan.code, fse::kErrorNone);
  const fs::path destination = testsupport::ScratchDir(std::string("conformance-save-") + c.name);
  int compared = 0;
  for (const PItemData item : Tree(*scan.volume)) {
    const std::string name = BodyName(*item);
    const auto theirs = peer.find(name);
    // A named stream is saved with its file.
    const Excuse* excuse = ExcuseFor(c.name, name);
    const bool known = theirs != peer.end() || (excuse != nullptr && excuse->original != nullptr);
    if (item->bisDirectory != 0 || item->wQuality < 99 || !known || !Utf8(item->strDataStreamName).empty()) continue;
    SavedFiles saved;
    scan.volume->SetOnProgressCallBack(&CollectSaved);
    scan.volume->SetCallBackUserData(&saved);
    const fs::path folder = destination / std::to_string(compared++);
    fs::create_directories(folder);
    EXPECT_GE(scan.volume->RecycleEntry(item, folder.u16string(), true), +item->lStreamDataSize)
        << c.name << ": " << name;
    const auto main = saved.find(item->strFullPath);
    ASSERT_TRUE(main != saved.end()) << c.name << ": " << name;
    if (theirs == peer.end()) {
      EXPECT_EQ(ReadBytes(main->second), ReadBytes(fs::path(kOriginals) / excuse->original)) << c.name << ": " << name;
      continue;
    }
    std::vector<std::string> argv = PeerCommand("icat", c, image_);
    argv.push_back(theirs->second[testsupport::kBodyAddress]);
    const std::string peerBytes = testsupport::RunCommand(argv).output;
    EXPECT_EQ(ReadBytes(main->second), Bytes(peerBytes.begin(), peerBytes.end())) << c.name << ": " << name;
  }
  EXPECT_GE(compared, 3) << c.name;
}

TEST_P(ReaderConformance, NamesInAFolderAreUniqueAndLeadBackToTheirEntries) {
  const ReaderCase& c = GetParam();
  Scan scan = Open(c, image_);
  ASSERT_EQ(scan.code, fse::kErrorNone);
  std::set<std::u16string> seen;
  for (const PItemData item : Tree(*scan.volume)) {
    const std::u16string path = item->strFullPath;
    const std::u16string stream = item->strDataStreamName == nullptr ? u"" : item->strDataStreamName;
    std::u16string key = path + u":" + stream;
    for (char16_t& ch : key) ch = static_cast<char16_t>(std::towupper(ch));
    EXPECT_TRUE(seen.insert(key).second) << c.name << ": twice " << BodyName(*item);
    if (!stream.empty()) continue;  // a stream goes by its file's path
    std::int64_t id = -1;
    std::int64_t idx = -1;
    EXPECT_TRUE(scan.volume->PathToID(path, id, idx)) << c.name << ": " << BodyName(*item);
    EXPECT_EQ(id, +item->lEntryID) << c.name << ": " << BodyName(*item);
    EXPECT_EQ(idx, +item->lEntryIDEx) << c.name << ": " << BodyName(*item);
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderConformance, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
