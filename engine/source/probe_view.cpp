/*
 * Builds the descriptor the probe reads. A raw image is opened directly. Any other image is opened
 * as a source and partly copied into a memfd of the disk's size: the first and last MiB of the
 * disk and of the requested volume, the MBR, the chain of extended boot records and the GPT entry
 * array. The rest of the file stays unwritten. View ties the source to the memfd and does the
 * copying.
 */
#include "source/probe_view.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "fsengine/le_reader.h"
#include "source/image_source.h"
#include "source/partition_table_layout.h"

namespace fse {
namespace {

constexpr std::int64_t kEdgeBytes = 1 << 20;  // what the probes read at each end of a disk or volume
constexpr std::int64_t kSector = 512;
constexpr int kMaxLogicalPartitions = 128;
// This caps the GPT entry array copied, whatever count times size the header claims.
constexpr std::int64_t kMaxGptEntryBytes = 4 << 20;

class View {
 public:
  View(ImageSource& source, int fd) : source_(source), fd_(fd) {}

  // Copies the media range into the view; false when the view cannot be written.
  bool Include(std::int64_t offset, std::int64_t length) {
    offset = std::max<std::int64_t>(offset, 0);
    // Ranges are clipped to the media, so on a disk under 1 MiB the end range starts at 0 and
    // covers only what exists.
    length = std::min(length, source_.MediaSize() - offset);
    if (length <= 0) return true;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    std::vector<SourceDamage> damage;
    const std::size_t got = source_.Read(offset, bytes, damage);
    // Only the bytes the source returned are written; a read that gives nothing still counts as
    // success, so that range stays unwritten.
    return got == 0 || pwrite(fd_, bytes.data(), got, static_cast<off_t>(offset)) == static_cast<ssize_t>(got);
  }

  std::vector<std::uint8_t> Sector(std::int64_t lba) {
    std::vector<std::uint8_t> sector(kSector);
    std::vector<SourceDamage> damage;
    // A failed read is not reported here; the signature checks on the returned sector decide
    // whether its bytes are used.
    source_.Read(lba * kSector, sector, damage);
    return sector;
  }

  // The boot records of the logical partitions: a chain of sectors, each naming the next relative to
  // the extended partition's start.
  void IncludeExtendedChain(std::int64_t extendedLba) {
    std::int64_t lba = extendedLba;
    // The count limit and the positive, inside-the-media checks end a chain that loops back or
    // points past the disk.
    for (int i = 0; i < kMaxLogicalPartitions && lba > 0 && lba * kSector < source_.MediaSize(); ++i) {
      Include(lba * kSector, kSector);
      const auto sector = Sector(lba);
      const ByteSpan bytes(sector);
      if (ReadLEOr<std::uint16_t>(bytes, mbr_layout::kSignature) != mbr_layout::kBootSignature) return;
      // The second entry of an extended boot record names the next one.
      const std::size_t second = mbr_layout::kPartitionTable + mbr_layout::kEntrySize;
      const std::uint32_t next = ReadLEOr<std::uint32_t>(bytes, second + mbr_entry_layout::kFirstLba);
      if (next == 0) return;
      // Links are relative to the first extended partition's start, not to the current record:
      // with the extended partition at 2048 and next 4096, the next record is at 6144.
      lba = extendedLba + next;
    }
  }

  void IncludePartitionTables() {
    const auto mbr = Sector(0);
    const ByteSpan bytes(mbr);
    if (ReadLEOr<std::uint16_t>(bytes, mbr_layout::kSignature) == mbr_layout::kBootSignature) {
      for (std::size_t entry = 0; entry < mbr_layout::kEntryCount; ++entry) {
        const std::size_t at = mbr_layout::kPartitionTable + entry * mbr_layout::kEntrySize;
        const std::uint8_t type = ReadLEOr<std::uint8_t>(bytes, at + mbr_entry_layout::kType);
        if (type == 0x05 || type == 0x0F || type == 0x85) {
          IncludeExtendedChain(ReadLEOr<std::uint32_t>(bytes, at + mbr_entry_layout::kFirstLba));
        }
      }
    }
    // GPT entries usually follow the header within the first MiB; wherever the header puts them.
    const auto header = Sector(1);
    const ByteSpan gpt(header);
    if (ReadLEOr<std::uint64_t>(gpt, gpt_header_layout::kSignature) == gpt_header_layout::kSignatureValue) {
      const auto entriesLba = static_cast<std::int64_t>(ReadLEOr<std::uint64_t>(gpt, gpt_header_layout::kEntriesLba));
      // The product is taken in 64 bits, so a large count times size cannot overflow before the
      // cap applies.
      const std::int64_t entryBytes =
          static_cast<std::int64_t>(ReadLEOr<std::uint32_t>(gpt, gpt_header_layout::kEntryCount)) *
          static_cast<std::int64_t>(ReadLEOr<std::uint32_t>(gpt, gpt_header_layout::kEntrySize));
      // An entry array that the header places outside the media is not copied; the result of
      // Include is not checked.
      if (entriesLba > 0 && entriesLba < source_.MediaSize() / kSector)
        Include(entriesLba * kSector, std::min(entryBytes, kMaxGptEntryBytes));
    }
  }

 private:
  ImageSource& source_;
  int fd_;
};

}  // namespace

int OpenProbeDescriptor(const std::string& path, std::int64_t offset, std::int64_t length) {
  if (DetectImageKind(path) == ImageKind::Raw) return open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string error;
  const auto source = OpenImageSource(path, error);
  if (!source) return -1;
  const int fd = memfd_create("retrievo-probe", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const std::int64_t size = source->MediaSize();
  View view(*source, fd);
  // A length of 0 means the volume runs to the disk's end.
  const std::int64_t end = length > 0 ? offset + length : size;
  // The file is sized first so that the ranges copied land at their disk offsets and every other
  // range of the file stays unwritten.
  const bool made = ftruncate(fd, static_cast<off_t>(size)) == 0 && view.Include(0, kEdgeBytes) &&
                    view.Include(size - kEdgeBytes, kEdgeBytes) && view.Include(offset, kEdgeBytes) &&
                    view.Include(end - kEdgeBytes, kEdgeBytes);
  if (!made) {
    close(fd);
    return -1;
  }
  // The partition tables are added after the edges, and their result does not decide whether the
  // descriptor is returned.
  view.IncludePartitionTables();
  return fd;
}

}  // namespace fse
