// Opens an NTFS image with undelete support and lists every deleted file with its path, the way a user's
// first look at a volume does; prints what it found and how long each step took.
#include <chrono>
#include <cstdio>
#include <string>

#include "fsengine/wide_string.h"
#include "ntfs/ntfs_volume.h"
#include "platform/drive_table.h"

namespace {

struct Listing {
  std::FILE* out = nullptr;
  std::int64_t entries = 0;
};

FseBool FSE_CALL ListEntry(PItemData item, std::int64_t, std::int64_t, void* user) {
  auto* listing = static_cast<Listing*>(user);
  ++listing->entries;
  if (listing->out != nullptr) {
    const std::string path =
        item->strFullPath != nullptr ? fse::ToUtf8(item->strFullPath) : fse::ToUtf8(item->strFileName);
    std::fprintf(listing->out, "%s\t%lld\t%d\n", path.c_str(), static_cast<long long>(item->lStreamDataSize),
                 item->wQuality);
  }
  return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s IMAGE [LISTING-FILE]\n", argv[0]);
    return 2;
  }
  std::string error;
  const auto letter = fse::DriveTable::Instance().AddImage(argv[1], 0, error);
  if (!letter) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  Listing listing;
  listing.out = argc > 2 ? std::fopen(argv[2], "w") : nullptr;
  const auto start = std::chrono::steady_clock::now();
  fse::TNTFSVolume volume;
  const int code = volume.OpenVolume(*letter, false, true);
  const double opened = Seconds(start);
  volume.SetOnEnumerateCallBack(&ListEntry);
  volume.SetCallBackUserData(&listing);
  _EnumOptions options = DefaultEnumOptions();
  options.lParentFolderIDEx = -1;
  const _EnumResult result = volume.StartEnumeration(&options);
  const double listed = Seconds(start);
  if (listing.out != nullptr) std::fclose(listing.out);
  std::fprintf(stderr,
               "open code %d, %lld MFT slots; %lld files, %lld folders, %lld deleted files, %lld deleted folders\n"
               "listed %lld deleted entries (code %d); open %.3f s, open + listing %.3f s\n",
               code, static_cast<long long>(volume.MFTRecordCount()),
               static_cast<long long>(volume.Stats().itotalfiles), static_cast<long long>(volume.Stats().itotalfolders),
               static_cast<long long>(volume.Stats().ideletedfiles),
               static_cast<long long>(volume.Stats().ideletedfolders), static_cast<long long>(listing.entries),
               result.errorcode, opened, listed);
  return code == 0 || code == fse::kErrorSectorCorrupt ? 0 : 1;
}
