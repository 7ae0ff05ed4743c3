// What a volume is read from: a device or plain image file, or the disk held in an image container
// (split raw, EWF, VHD/VHDX, VMDK, QCOW2). Every kind reads the media data, the bytes the disk held, by
// byte offset. Containers are opened read-only through the library made for them; nothing here writes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fse {

// A range of the media that could not be read as stored (a chunk whose checksum fails, a read error
// of the container), zero-filled in what was read; what says why and names the file.
struct SourceDamage {
  std::int64_t offset = 0;
  std::int64_t length = 0;
  std::string what;
};

// Hashes of the media data stored in the image when it was made (EWF), lower-case hex; empty when none.
struct StoredHashes {
  std::string md5;
  std::string sha1;
};

class ImageSource {
 public:
  ImageSource() = default;
  ImageSource(const ImageSource&) = delete;
  ImageSource& operator=(const ImageSource&) = delete;
  virtual ~ImageSource() = default;

  // "raw", "split raw", "EWF", "VHD", "VHDX", "VMDK", "QCOW2".
  [[nodiscard]] virtual std::string Kind() const = 0;
  [[nodiscard]] virtual std::int64_t MediaSize() const = 0;
  // A descriptor of the device or of the image's (first) file, open read-only for the source's life:
  // gives a volume handle its number and its identity (device numbers, sector size).
  [[nodiscard]] virtual int Descriptor() const = 0;
  // Reads out.size() bytes at a media offset. Returns how many bytes from the start of out were read
  // as stored; everything after the first byte that was not is zero-filled. Damaged ranges met are
  // appended to damage.
  virtual std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) = 0;
  [[nodiscard]] virtual StoredHashes Stored() const { return {}; }
};

enum class ImageKind : std::uint8_t { Raw, SplitRaw, Ewf, Vhd, Vhdx, Vmdk, Qcow };

// The kind of the image at path, told by its content; split raw by its numbered sibling segments
// (name.001 with name.002, name.aa with name.ab), as raw segments carry no signature.
[[nodiscard]] ImageKind DetectImageKind(const std::string& path);
// True when path is the first piece of a split raw image: one of its next numbered siblings exists.
[[nodiscard]] bool IsSplitRawSet(const std::string& path);

// Opens a device or image read-only as its kind; nullptr and a reason naming the file on failure.
[[nodiscard]] std::unique_ptr<ImageSource> OpenImageSource(const std::string& path, std::string& error);

// The openers of the kinds, one file each.
[[nodiscard]] std::unique_ptr<ImageSource> OpenFileSource(const std::string& path, std::string& error);
[[nodiscard]] std::unique_ptr<ImageSource> OpenSplitRawSource(const std::string& path, std::string& error);
[[nodiscard]] std::unique_ptr<ImageSource> OpenEwfSource(const std::string& path, std::string& error);
[[nodiscard]] std::unique_ptr<ImageSource> OpenVhdiSource(const std::string& path, std::string& error);
[[nodiscard]] std::unique_ptr<ImageSource> OpenVmdkSource(const std::string& path, std::string& error);
[[nodiscard]] std::unique_ptr<ImageSource> OpenQcowSource(const std::string& path, std::string& error);
// A fixed or dynamic VHD of mediaSize bytes read through its own block table; nullptr when its layout
// is another or does not fit the file (libvhdi reads it then).
[[nodiscard]] std::unique_ptr<ImageSource> OpenVhdBlockSource(const std::string& path, std::int64_t mediaSize);
// A monolithic sparse VMDK of mediaSize bytes read through its own grain tables; nullptr when its
// extent is another kind (compressed, stream-optimised) or does not fit the file (libvmdk reads it then).
[[nodiscard]] std::unique_ptr<ImageSource> OpenVmdkSparseSource(const std::string& path, std::int64_t mediaSize);

// What the source layer shares: zero-fills out past `good` and returns it.
std::size_t KeepReadPrefix(std::span<std::uint8_t> out, std::size_t good);

}  // namespace fse
