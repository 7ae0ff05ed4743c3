// FAT reader benchmark: scan plus a whole-volume listing of deleted files against `fls -r -d -p`, and the
// deep scan's read rate against `cat` over the same image, each the best of several runs in one process.
// Usage: fat_bench IMAGE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "fat/fat_volume.h"
#include "platform/drive_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double BestSeconds(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

FseBool FSE_CALL CountItem(PItemData, int64_t, int64_t, void* user) {
  ++*static_cast<std::int64_t*>(user);
  return 0;
}

std::int64_t ScanAndListDeleted(char16_t letter, bool deep) {
  fse::TFATVolume volume;
  if (volume.OpenVolume(letter, deep, true) != 0) std::exit(1);
  std::int64_t count = 0;
  volume.SetOnEnumerateCallBack(CountItem);
  volume.SetCallBackUserData(&count);
  _EnumOptions options = DefaultEnumOptions();
  volume.StartEnumeration(&options);
  return count;
}

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s IMAGE\n", argv[0]);
    return 2;
  }
  const std::string image = argv[1];
  std::string error;
  const auto letter = fse::DriveTable::Instance().AddImage(image, 0, error);
  if (!letter) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string quoted = "'" + image + "'";
  Shell("cat " + quoted + " > /dev/null");  // warm the page cache for everybody

  std::int64_t deleted = 0;
  const double ours = BestSeconds(5, [&] { deleted = ScanAndListDeleted(*letter, false); });
  const double fls = BestSeconds(5, [&] { Shell("fls -r -d -p " + quoted + " > /dev/null"); });
  std::printf("scan + deleted listing: %.3f s (%lld deleted entries)\n", ours, static_cast<long long>(deleted));
  std::printf("fls -r -d -p:           %.3f s\n", fls);
  std::printf("ratio ours/fls:         %.2f (target <= 0.50)\n", ours / fls);

  fse::TFATVolume probe;
  probe.OpenVolume(*letter, false, false);
  const fse::FatGeometry& g = probe.Geometry();
  const double covered = static_cast<double>((g.sectorCount - g.rootDirStartSector) * g.bytesPerSector);
  const double deepPass = BestSeconds(3, [&] { ScanAndListDeleted(*letter, true); }) - ours;
  const double cat = BestSeconds(3, [&] { Shell("cat " + quoted + " > /dev/null"); });
  const double imageBytes = static_cast<double>(g.sectorCount) * g.bytesPerSector;
  std::printf("deep pass:              %.3f s over %.0f MiB: %.0f MiB/s\n", deepPass, covered / 1048576,
              covered / 1048576 / deepPass);
  std::printf("cat:                    %.3f s over %.0f MiB: %.0f MiB/s\n", cat, imageBytes / 1048576,
              imageBytes / 1048576 / cat);
  std::printf("ratio deep/cat rate:    %.2f (target >= 0.80)\n", (covered / deepPass) / (imageBytes / cat));
  return 0;
}
