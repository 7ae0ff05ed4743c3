// Damaged FAT volumes: the scan ends, finds what is there and reads nothing twice.
#include <gtest/gtest.h>

#include <fstream>

#include "fat_test_support.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

void WriteU16(const fs::path& image, std::int64_t offset, std::uint16_t value) {
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  file.write(bytes, 2);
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
    WriteU16(image, static_cast<std::int64_t>(g.ReservedSectors) * g.BytesPerSector + second * 2,
             static_cast<std::uint16_t>(first));
  }
  auto volume = fattest::OpenImage(image);
  EXPECT_EQ(volume->Fat().GetFatEntry(second), first);
  EXPECT_EQ(fattest::ListTree(*volume).size(), 41u);
}

}  // namespace
