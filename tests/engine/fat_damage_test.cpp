// Damaged FAT volumes: the scan ends, finds what is there and reads nothing twice.
#include <gtest/gtest.h>

#include <fstream>

#include "fsengine/read_stream.h"

#include "fat_test_support.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

void WriteLE(const fs::path& image, std::int64_t offset, std::uint32_t value, int size) {
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  char bytes[4];
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  file.write(bytes, size);
}

void WriteU16(const fs::path& image, std::int64_t offset, std::uint16_t value) {
  WriteLE(image, offset, value, 2);
}

// The damage notes about cluster chains, one line each.
std::string ChainNotes(const fse::TCommonVolume& volume) {
  std::string notes;
  for (const fse::DamageNote& note : volume.DamageNotes()) {
    if (note.site.structure == fse::DamagedStructure::kClusterChain) notes += note.where + ": " + note.what + "\n";
  }
  return notes;
}

// The first bytes of an entry's stream, as many as can be read (at most limit).
std::int64_t ReadableBytes(const _ItemData& item, std::int64_t limit) {
  auto* common = static_cast<fse::TCommonStream*>(item.Reserved3);
  fse::ReadStream* stream = common == nullptr ? nullptr : common->GetStream();
  if (stream == nullptr) return -1;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(limit));
  stream->Seek(0, fse::SeekOrigin::Begin);
  return stream->Read(bytes.data(), limit);
}

// A live folder whose FAT chain runs back into its own first cluster.
TEST(FatDamage, CycleInAFolderChainEndsItsWalk) {
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy"))
    GTEST_SKIP() << "dosfstools/mtools missing";
  const fs::path work = testsupport::ScratchDir("fat-damage-cycle");
  const fs::path image = work / "cycle.img";
  // 40 records need two 1 KiB clusters.
  const std::string script =
      "set -e; export MTOOLS_SKIP_CHECK=1; mkfs.fat -F 16 -s 2 -C \"$0\" 8192 >/dev/null; mmd -i \"$0\" ::/LOOP; "
      "echo data > \"$1/f\"; for i in $(seq 10 49); do mcopy -i \"$0\" \"$1/f\" ::/LOOP/F$i.TXT; done";
  ASSERT_EQ(testsupport::RunCommand({"sh", "-c", script, image.string(), work.string()}).exitCode, 0);
  std::int64_t first = 0;
  std::int64_t second = 0;
  {
    auto volume = fattest::OpenImage(image);
    const auto items = fattest::ListTree(*volume);
    ASSERT_EQ(items.size(), 41u);
    std::int64_t id = 0;
    std::int64_t idx = 0;
    ASSERT_TRUE(volume->PathToID(std::u16string(volume->RootEntry()->strFullPath) + u"LOOP", id, idx));
    const fse::FatGeometry& g = volume->Geometry();
    first = g.SectorToCluster(volume->FindEntry(id, static_cast<std::int32_t>(idx))->StartSector());
    second = volume->Fat().GetFatEntry(first);
    ASSERT_TRUE(g.IsValidCluster(second));
    WriteU16(image, static_cast<std::int64_t>(g.reservedSectors) * g.bytesPerSector + second * 2,
             static_cast<std::uint16_t>(first));
  }
  auto volume = fattest::OpenImage(image);
  EXPECT_EQ(volume->Fat().GetFatEntry(second), first);
  EXPECT_EQ(fattest::ListTree(*volume).size(), 41u);
  EXPECT_NE(ChainNotes(*volume).find("LOOP leads from cluster " + std::to_string(second) + " to cluster " +
                                     std::to_string(first) + " again (a loop)"),
            std::string::npos)
      << ChainNotes(*volume);
}

// A live file of three clusters A, B, C whose chain runs A, B, A: it is read as A, B and no further, rated
// below 99 and noted. With a size of 0xFFFFFFFF on top it cannot lie on the volume at all: it is still
// listed, with quality 0. A chain into a free cluster and one to a cluster past the volume end the read
// the same way.
TEST(FatDamage, BrokenChainOfALiveFileEndsItsRead) {
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy"))
    GTEST_SKIP() << "dosfstools/mtools missing";
  const fs::path work = testsupport::ScratchDir("fat-damage-file-chain");
  const fs::path image = work / "chain.img";
  const std::string script =
      "set -e; export MTOOLS_SKIP_CHECK=1; mkfs.fat -F 16 -s 2 -C \"$0\" 8192 >/dev/null; "
      "head -c 3000 /dev/urandom > \"$1/f\"; mcopy -i \"$0\" \"$1/f\" ::/THREE.BIN";
  ASSERT_EQ(testsupport::RunCommand({"sh", "-c", script, image.string(), work.string()}).exitCode, 0);
  std::int64_t fatStart = 0;
  std::int64_t recordByte = 0;
  std::int64_t a = 0;
  std::int64_t b = 0;
  {
    auto volume = fattest::OpenImage(image);
    EXPECT_TRUE(volume->DamageNotes().empty());
    const PItemData item = fattest::FindByPath(fattest::ListTree(*volume), "THREE.BIN");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(+item->wQuality, 100);
    const fse::FatGeometry& g = volume->Geometry();
    const fse::TFatDirEntry* entry = volume->FindEntry(item->lEntryID, static_cast<std::int32_t>(item->lEntryIDEx));
    ASSERT_NE(entry, nullptr);
    a = g.SectorToCluster(entry->StartSector());
    b = volume->Fat().GetFatEntry(a);
    ASSERT_TRUE(g.IsValidCluster(b));
    fatStart = static_cast<std::int64_t>(g.reservedSectors) * g.bytesPerSector;
    recordByte = entry->EntrySector() * g.bytesPerSector + entry->EntryOffset();
  }
  struct Case {
    const char* what;
    std::uint16_t bValue;  // what the FAT says follows B
    std::uint32_t size;
    const char* note;
    std::int32_t quality;
  };
  const Case cases[] = {
      {"loop", static_cast<std::uint16_t>(a), 3000, "loops back after 2 of its 3 clusters", 67},
      {"free", 0, 3000, "leads into a free cluster after 2 of its 3 clusters", 67},
      {"past the volume", 0xFFF0 - 1, 3000, "bad or out-of-range cluster after 2 of its 3 clusters", 67},
      {"loop and size 0xFFFFFFFF", static_cast<std::uint16_t>(a), 0xFFFFFFFF, "exceeds the data area", 0},
  };
  for (const Case& c : cases) {
    WriteU16(image, fatStart + b * 2, c.bValue);
    WriteLE(image, recordByte + 28, c.size, 4);
    auto volume = fattest::OpenImage(image);
    const PItemData item = fattest::FindByPath(fattest::ListTree(*volume), "THREE.BIN");
    ASSERT_NE(item, nullptr) << c.what;
    EXPECT_EQ(+item->wQuality, c.quality) << c.what;
    EXPECT_EQ(ReadableBytes(*item, 8192), 2 * volume->Geometry().bytesPerCluster) << c.what;
    std::string all;
    for (const fse::DamageNote& note : volume->DamageNotes()) all += note.where + ": " + note.what + "\n";
    EXPECT_NE(all.find(c.note), std::string::npos) << c.what << "\n" << all;
    EXPECT_NE(all.find("THREE.BIN"), std::string::npos) << c.what << "\n" << all;
    EXPECT_EQ(volume->DamageNotes().front().site.offset >= 0, true) << c.what;
  }
}

}  // namespace

namespace {

// Sound volumes of every width, their chains ending in whatever end mark the formatter wrote: no notes.
TEST(FatDamage, SoundVolumesGiveNoNotes) {
  for (const char* fixture : {"fat12-basic", "fat16-basic", "fat32-basic"}) {
    const auto image = testsupport::FixtureImage(fixture);
    ASSERT_TRUE(image.has_value()) << fixture;
    auto volume = fattest::OpenImage(*image);
    std::string all;
    for (const fse::DamageNote& note : volume->DamageNotes()) all += note.where + ": " + note.what + "\n";
    EXPECT_TRUE(all.empty()) << fixture << "\n" << all;
  }
}

}  // namespace
