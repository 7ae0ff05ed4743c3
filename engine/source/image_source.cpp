/*
 * Chooses how a path is opened by what its bytes hold: for a regular file it reads the first 1024
 * and last 512 bytes, tests the container signatures one after another, and hands the path to that
 * kind's opener. Devices and files that cannot be opened or read come out as raw, and a file
 * matching no signature is split raw only when its numbered siblings exist.
 */
#include "source/image_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string_view>

namespace fse {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

}  // namespace

ImageKind DetectImageKind(const std::string& path) {
  struct stat info {};
  // A block device, or a path stat rejects, is treated as raw without reading it.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return ImageKind::Raw;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ImageKind::Raw;
  std::array<std::uint8_t, 1024> head{};
  std::array<std::uint8_t, 512> tail{};
  const ssize_t headBytes = pread(fd, head.data(), head.size(), 0);
  // The tail is read only from files of at least 512 bytes; otherwise it stays zero and is not
  // tested.
  const ssize_t tailBytes =
      info.st_size >= 512 ? pread(fd, tail.data(), tail.size(), static_cast<off_t>(info.st_size - 512)) : 0;
  close(fd);
  // A failed or empty read gives an empty span, so no signature below can match.
  const std::span<const std::uint8_t> first(head.data(), headBytes > 0 ? static_cast<std::size_t>(headBytes) : 0);
  using namespace std::string_view_literals;
  if (StartsWith(first, "EVF\x09\x0d\x0a\xff\x00"sv) || StartsWith(first, "EVF2\x0d\x0a\x81\x00"sv))
    return ImageKind::Ewf;
  if (StartsWith(first, "vhdxfile"sv)) return ImageKind::Vhdx;
  // A fixed VHD is the raw disk with a footer; dynamic ones also carry a copy of it in front.
  if (StartsWith(first, "conectix"sv) || (tailBytes == 512 && StartsWith(tail, "conectix"sv))) return ImageKind::Vhd;
  if (StartsWith(first, "KDMV"sv) || StartsWith(first, "COWD"sv)) return ImageKind::Vmdk;
  // A text descriptor VMDK is found by its marker line anywhere in the first 1024 bytes.
  if (std::string_view(reinterpret_cast<const char*>(first.data()), first.size()).find("# Disk DescriptorFile") !=
      std::string_view::npos)
    return ImageKind::Vmdk;
  if (StartsWith(first, "QFI\xfb"sv)) return ImageKind::Qcow;
  // Raw segments carry no signature, so split raw is only tried once every signature has failed.
  return IsSplitRawSet(path) ? ImageKind::SplitRaw : ImageKind::Raw;
}

std::unique_ptr<ImageSource> OpenImageSource(const std::string& path, std::string& error) {
  switch (DetectImageKind(path)) {
    case ImageKind::SplitRaw: return OpenSplitRawSource(path, error);
    case ImageKind::Ewf: return OpenEwfSource(path, error);
    case ImageKind::Vhd:
    case ImageKind::Vhdx: return OpenVhdiSource(path, error);
    case ImageKind::Vmdk: return OpenVmdkSource(path, error);
    case ImageKind::Qcow: return OpenQcowSource(path, error);
    case ImageKind::Raw: break;
  }
  return OpenFileSource(path, error);
}

}  // namespace fse
