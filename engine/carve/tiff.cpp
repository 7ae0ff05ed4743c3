// TIFF and the camera raw files built on it: the chain of IFDs (with EXIF and sub-IFDs) is walked and
// the file ends after the last byte any entry points at (strips, tiles, values kept outside the IFD).
#include <algorithm>
#include <set>

#include "carve/validators.h"

namespace fse {
namespace {

// kMaxIfds bounds how many IFDs one file may visit, counted across nested sub-IFDs. kMaxEntries
// bounds the entries in one IFD.
constexpr std::size_t kMaxIfds = 64;
constexpr std::uint64_t kMaxEntries = 4096;

// State of one walk, shared by the recursive calls. Offsets are relative to base, the file's
// start. end is the furthest byte reached so far and starts after the 8-byte header.
struct TiffWalk {
  CarveSource& source;
  std::int64_t base;
  std::int64_t limit;
  bool little;
  std::int64_t end = 8;
  // Offsets of IFDs already walked, so an IFD reached twice fails the walk instead of looping
  // forever.
  std::set<std::uint64_t> seen;

  std::optional<std::uint64_t> U(std::int64_t offset, int bytes) {
    return little ? source.Le(base + offset, bytes) : source.Be(base + offset, bytes);
  }

  // Gives the bytes per value of a TIFF field type, or 0 for any other type, which Walk rejects.
  static int TypeSize(std::uint64_t type) {
    switch (type) {
      case 1:
      case 2:
      case 6:
      case 7: return 1;
      case 3:
      case 8: return 2;
      case 4:
      case 9:
      case 11:
      case 13: return 4;
      case 5:
      case 10:
      case 12:
      case 16:
      case 17:
      case 18: return 8;
      default: return 0;
    }
  }

  // The values of an entry (offsets or byte counts), up to a sane number.
  std::vector<std::uint64_t> Values(std::int64_t entry, std::uint64_t type, std::uint64_t count) {
    std::vector<std::uint64_t> values;
    const int size = TypeSize(type);
    // Only 16- and 32-bit types are read as offsets or counts; anything else, or over 2^20 values,
    // yields none.
    if ((size != 2 && size != 4) || count > 1 << 20) return values;
    // Values fitting in 4 bytes sit in the entry itself. Two SHORTs (4 bytes) are inline, while
    // three SHORTs (6 bytes) lie at the offset stored there.
    const std::int64_t at = static_cast<std::int64_t>(count) * size <= 4
                                ? entry + 8
                                : static_cast<std::int64_t>(U(entry + 8, 4).value_or(0));
    for (std::uint64_t i = 0; i < count; ++i) {
      const auto value = U(at + static_cast<std::int64_t>(i) * size, size);
      if (!value) break;
      values.push_back(*value);
    }
    return values;
  }

  // Follows a chain of IFDs, each a 2-byte entry count, 12-byte entries and a 4-byte next offset;
  // a next offset of 0 ends the chain.
  bool Walk(std::uint64_t ifd) {
    while (ifd != 0) {
      if (seen.size() >= kMaxIfds || !seen.insert(ifd).second) return false;
      const auto count = U(static_cast<std::int64_t>(ifd), 2);
      if (!count || *count == 0 || *count > kMaxEntries) return false;
      // For example, 10 entries at offset 100 end at 100 + 2 + 120 + 4 = 226.
      const auto ifdEnd = static_cast<std::int64_t>(ifd + 2 + 12 * *count + 4);
      if (base + ifdEnd > limit) return false;
      end = std::max(end, ifdEnd);
      std::vector<std::uint64_t> offsets[2];
      std::vector<std::uint64_t> counts[2];
      for (std::uint64_t i = 0; i < *count; ++i) {
        const std::int64_t entry = static_cast<std::int64_t>(ifd + 2 + 12 * i);
        const std::uint64_t tag = U(entry, 2).value_or(0);
        const std::uint64_t type = U(entry + 2, 2).value_or(0);
        const std::uint64_t n = U(entry + 4, 4).value_or(0);
        const int size = TypeSize(type);
        if (size == 0) return false;
        // Values over 4 bytes lie elsewhere, so their end counts toward the file's end. The limit
        // check waits until the whole IFD is read.
        if (n * size > 4) {
          const std::uint64_t at = U(entry + 8, 4).value_or(0);
          end = std::max<std::int64_t>(end, static_cast<std::int64_t>(at + n * size));
        }
        // Strip (0x111/0x117), tile (0x144/0x145) and JPEG (0x201/0x202) offsets and lengths.
        // Index 0 holds strips or JPEG data, and index 1 holds tiles.
        if (tag == 0x111) offsets[0] = Values(entry, type, n);
        if (tag == 0x117) counts[0] = Values(entry, type, n);
        if (tag == 0x144) offsets[1] = Values(entry, type, n);
        if (tag == 0x145) counts[1] = Values(entry, type, n);
        if (tag == 0x201) offsets[0] = Values(entry, type, n);
        if (tag == 0x202) counts[0] = Values(entry, type, n);
        // EXIF and SubIFD pointers are walked at once, sharing seen, end and the IFD cap.
        if (tag == 0x8769 || tag == 0x14A) {
          for (const std::uint64_t sub : Values(entry, type, n)) {
            if (!Walk(sub)) return false;
          }
        }
      }
      // Each offset pairs with the count at the same index; surplus entries in the longer list are
      // ignored.
      for (int k = 0; k < 2; ++k) {
        for (std::size_t i = 0; i < std::min(offsets[k].size(), counts[k].size()); ++i)
          end = std::max<std::int64_t>(end, static_cast<std::int64_t>(offsets[k][i] + counts[k][i]));
      }
      if (base + end > limit) return false;
      // The next-IFD offset sits right after the last entry.
      ifd = U(static_cast<std::int64_t>(ifd + 2 + 12 * *count), 4).value_or(0);
    }
    return true;
  }
};

}  // namespace

std::optional<CarveHit> ValidateTiff(CarveSource& source, std::int64_t start, std::int64_t limit) {
  const bool little = source.Matches(start, std::string_view("II*\0", 4));
  if (!little && !source.Matches(start, std::string_view("MM\0*", 4))) return std::nullopt;
  TiffWalk walk{source, start, limit, little};
  const auto first = walk.U(4, 4);
  // The first IFD cannot start inside the 8-byte header.
  if (!first || *first < 8 || !walk.Walk(*first)) return std::nullopt;
  // end is relative to base, so it is already the file's length.
  CarveHit hit{walk.end, kQualitySizeField};
  if (source.Matches(start + 8, "CR")) hit.extension = "cr2";
  return hit;
}

}  // namespace fse
