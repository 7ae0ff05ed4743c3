// Shared steps of the whole-disk tests: a disk image made by sfdisk with volume images copied into
// place, the drives it gives (removed again at the end), and a volume's every entry as text to compare.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exfat/exfat_volume.h"
#include "fat/fat_volume.h"
#include "ntfs_test_support.h"
#include "platform/drive_table.h"

namespace disktest {

namespace fs = std::filesystem;

inline constexpr std::int64_t kSector = 512;
inline constexpr std::int64_t kMiB = 1 << 20;

// The drives one image gave, removed again at the end so that the tests do not run out of letters.
class AddedDisk {
 public:
  explicit AddedDisk(const fs::path& image) {
    std::string error;
    const auto first = fse::DriveTable::Instance().AddImage(image.string(), 0, error);
    EXPECT_TRUE(first.has_value()) << error;
    Collect(image);
  }
  AddedDisk(const AddedDisk&) = delete;
  AddedDisk& operator=(const AddedDisk&) = delete;
  ~AddedDisk() {
    for (const auto& drive : drives_) fse::DriveTable::Instance().Remove(drive.letter);
  }
  // The drives of the image now, after a search added more.
  void Collect(const fs::path& image) {
    drives_.clear();
    for (const auto& drive : fse::DriveTable::Instance().List()) {
      if (drive.path == fs::absolute(image).lexically_normal()) drives_.push_back(drive);
    }
    std::sort(drives_.begin(), drives_.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  }
  [[nodiscard]] const std::vector<fse::DriveSource>& Drives() const { return drives_; }

 private:
  std::vector<fse::DriveSource> drives_;
};

// Removes at its end every drive added while it lived, fixtures too: the drive table is the process's,
// and the tests after need free letters.
class DriveTableScope {
 public:
  DriveTableScope() {
    for (const auto& drive : fse::DriveTable::Instance().List()) before_.insert(drive.letter);
  }
  DriveTableScope(const DriveTableScope&) = delete;
  DriveTableScope& operator=(const DriveTableScope&) = delete;
  ~DriveTableScope() {
    for (const auto& drive : fse::DriveTable::Instance().List()) {
      if (!before_.contains(drive.letter)) fse::DriveTable::Instance().Remove(drive.letter);
    }
  }

 private:
  std::set<char16_t> before_;
};

// Copies the volume image into the disk at offset, leaving its zero blocks unwritten (the disk is sparse).
inline void CopyInto(const fs::path& from, const fs::path& to, std::int64_t offset) {
  std::ifstream in(from, std::ios::binary);
  std::fstream out(to, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<char> block(64 << 10);
  for (std::int64_t at = offset; in.read(block.data(), std::ssize(block)) || in.gcount() > 0; at += in.gcount()) {
    const auto got = static_cast<std::size_t>(in.gcount());
    if (std::all_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got), [](char c) { return c == 0; }))
      continue;
    out.seekp(at);
    out.write(block.data(), static_cast<std::streamsize>(got));
  }
}

// Writes length bytes of value at offset of the file.
inline void Overwrite(const fs::path& file, std::int64_t offset, std::int64_t length, char value = 0) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  const std::string bytes(static_cast<std::size_t>(length), value);
  f.write(bytes.data(), std::ssize(bytes));
}

// A disk made by sfdisk from the script (none: no table), holding the volume images at the given sectors.
inline fs::path MakeDisk(const std::string& name, std::int64_t sectors, const std::string& script,
                         const std::vector<std::pair<fs::path, std::int64_t>>& volumes) {
  const fs::path disk = testsupport::ScratchDir(name) / (name + ".img");
  std::ofstream(disk, std::ios::binary).close();
  fs::resize_file(disk, static_cast<std::uintmax_t>(sectors * kSector));
  if (!script.empty()) {
    const fs::path scriptFile = disk.parent_path() / "table.sfdisk";
    std::ofstream(scriptFile) << script;
    const auto made =
        testsupport::RunCommand({"sh", "-c", "sfdisk -q '" + disk.string() + "' < '" + scriptFile.string() + "'"});
    EXPECT_EQ(made.exitCode, 0) << "sfdisk failed on " << script;
  }
  for (const auto& [volume, start] : volumes) CopyInto(volume, disk, start * kSector);
  return disk;
}

inline std::unique_ptr<fse::TCommonVolume> ReaderFor(const std::string& fileSystem) {
  if (fileSystem == "NTFS") return std::make_unique<fse::TNTFSVolume>();
  if (fileSystem == "exFAT") return std::make_unique<fse::ExfatVolume>();
  return std::make_unique<fse::TFATVolume>();
}

struct Scan {
  int code = -1;
  std::multiset<std::string> entries;  // path, name, stream, deleted, size, quality, SHA-256 of the bytes
  std::vector<fse::DamageNote> notes;
};

// The deleted entries of the whole volume with their streams, as the reader of fileSystem lists them.
inline Scan ScanWhole(const std::string& fileSystem, char16_t drive) {
  using ntfstest::Utf8;
  Scan scan;
  const auto volume = ReaderFor(fileSystem);
  scan.code = volume->OpenVolume(drive, false, true);
  _EnumOptions o = ntfstest::Options(FSE_PARENT_WHOLE_VOLUME);
  o.enumalternatedatastreams = 1;
  for (const PItemData item : testsupport::Enumerate(*volume, o)) {
    std::string path = Utf8(item->strFullPath);
    if (path.size() > 2 && path[1] == ':') path = path.substr(2);
    scan.entries.insert(path + "|" + Utf8(item->strFileName) + ":" + Utf8(item->strDataStreamName) + "|" +
                        std::to_string(item->bisDeleted) + "|" + std::to_string(item->lStreamDataSize) + "|" +
                        std::to_string(item->wQuality) + "|" + testsupport::Sha256Hex(ntfstest::ReadAll(*item)));
  }
  scan.notes = volume->DamageNotes();
  return scan;
}

}  // namespace disktest
