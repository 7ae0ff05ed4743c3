// Makes one damaged copy of a volume image, the way a failing disk or an attacker would: bit flips in the
// metadata, absurd boot-sector geometry, truncation, zeroed ranges, hostile data runs, names and sizes, a
// boot sector wiped (and at times its copy damaged too).
// The same image, seed and kind always give the same copy. Reads the structures on its own (not through
// the engine), so that what the engine gets wrong cannot hide here.
//
// usage: damage_image IN OUT SEED KIND     (KIND 0 .. kKinds - 1; prints what it did)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kKinds = 9;

std::uint64_t Get(const Bytes& b, std::size_t at, unsigned size) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < size && at + i < b.size(); ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
  return v;
}

void Put(Bytes& b, std::size_t at, unsigned size, std::uint64_t v) {
  for (unsigned i = 0; i < size && at + i < b.size(); ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Damager {
  Bytes image;
  std::mt19937_64 random;
  std::string said;

  std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : random() % n; }
  void Say(const std::string& what) { said += what + "; "; }

  // Values that break arithmetic: zero, one, sign bits, all ones, powers of two, random.
  std::uint64_t Hostile(unsigned size) {
    const std::uint64_t top = size >= 8 ? ~0ULL : (1ULL << (8 * size)) - 1;
    const std::uint64_t choices[] = {0, 1, top, top >> 1, (top >> 1) + 1, 0x80, 0x81, 0xC1, 1ULL << 40, random()};
    return choices[Below(std::size(choices))] & top;
  }

  void FlipBits(std::size_t from, std::size_t to, int count) {
    if (to <= from) return;
    for (int i = 0; i < count; ++i) {
      const std::size_t at = from + Below(to - from);
      image[at] ^= static_cast<std::uint8_t>(1U << Below(8));
    }
    Say("flipped " + std::to_string(count) + " bits in " + std::to_string(from) + ".." + std::to_string(to));
  }

  void Zero(std::size_t from, std::size_t length) {
    from = std::min(from, image.size());
    length = std::min(length, image.size() - from);
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(from), length, 0);
    Say("zeroed " + std::to_string(length) + " bytes at " + std::to_string(from));
  }

  bool IsNtfs() const { return image.size() >= 512 && std::memcmp(image.data() + 3, "NTFS    ", 8) == 0; }
  bool IsExfat() const { return image.size() >= 512 && std::memcmp(image.data() + 3, "EXFAT   ", 8) == 0; }
};

// The NTFS view: where the MFT and its records lie, from the boot sector as written.
struct Ntfs {
  std::size_t mft = 0;
  std::size_t recordSize = 1024;

  // Also made for FAT images and damaged boot sectors: absurd exponents fall back to plain values.
  explicit Ntfs(const Bytes& b) {
    const std::uint64_t bps = Get(b, 0x0B, 2);
    std::uint64_t spc = Get(b, 0x0D, 1);
    if (spc > 0x80) spc = 256 - spc < 32 ? 1ULL << (256 - spc) : 1;
    const auto encoded = static_cast<std::int8_t>(Get(b, 0x40, 1));
    mft = static_cast<std::size_t>(Get(b, 0x30, 8) * bps * spc);
    if (encoded < 0) {
      recordSize = -encoded < 32 ? std::size_t{1} << -encoded : 1024;
    } else {
      recordSize = std::max<std::size_t>(static_cast<std::size_t>(encoded) * bps * spc, 1);
    }
  }

  // Offsets of the attributes of type in record index whose resident flag is nonResident.
  std::vector<std::size_t> Attributes(const Bytes& b, std::size_t index, std::uint32_t type, bool nonResident) const {
    std::vector<std::size_t> found;
    const std::size_t base = mft + index * recordSize;
    if (base + recordSize > b.size() || std::memcmp(b.data() + base, "FILE", 4) != 0) return found;
    std::size_t p = base + Get(b, base + 0x14, 2);
    while (p + 16 < base + recordSize) {
      const auto t = static_cast<std::uint32_t>(Get(b, p, 4));
      const auto length = static_cast<std::size_t>(Get(b, p + 4, 4));
      if (t == 0xFFFFFFFF || length < 16 || p + length > base + recordSize) break;
      if (t == type && (Get(b, p + 8, 1) != 0) == nonResident) found.push_back(p);
      p += length;
    }
    return found;
  }
};

// A record of the first MFT records that has the attribute, at random; 0 when none has.
std::size_t PickAttribute(Damager& d, const Ntfs& ntfs, std::uint32_t type, bool nonResident) {
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < 128; ++i) {
    const auto found = ntfs.Attributes(d.image, i, type, nonResident);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all.empty() ? 0 : all[d.Below(all.size())];
}

void HostileRuns(Damager& d, const Ntfs& ntfs) {
  const std::size_t a = PickAttribute(d, ntfs, 0x80, true);
  if (a == 0) return d.FlipBits(ntfs.mft, ntfs.mft + 64 * ntfs.recordSize, 16);
  const std::size_t runs = a + Get(d.image, a + 0x20, 2);
  switch (d.Below(6)) {
    case 0: Put(d.image, a + 0x30, 8, Get(d.image, a + 0x30, 8) | (1ULL << (59 - d.Below(20)))); break;
    case 1: Put(d.image, a + 0x22, 1, d.Hostile(1)); break;
    case 2: Put(d.image, a + 0x18, 8, d.Hostile(8)); break;
    case 3:
      Put(d.image, runs, 1, 0x88);
      Put(d.image, runs + 1, 8, d.Hostile(8));
      Put(d.image, runs + 9, 8, d.Hostile(8));
      break;
    case 4:
      for (int i = 0; i < 12; ++i) Put(d.image, runs + d.Below(16), 1, d.random());
      break;
    default:
      Put(d.image, a + 0x28, 8, d.Hostile(8));
      Put(d.image, a + 0x30, 8, d.Hostile(8));
      Put(d.image, a + 0x38, 8, d.Hostile(8));
  }
  d.Say("hostile non-resident $DATA at " + std::to_string(a));
}

void HostileNtfsName(Damager& d, const Ntfs& ntfs) {
  const std::size_t a = PickAttribute(d, ntfs, 0x30, false);
  if (a == 0) return;
  const std::size_t value = a + Get(d.image, a + 0x14, 2);
  const std::size_t length = Get(d.image, value + 0x40, 1);
  const char16_t* names[] = {u"..", u"../../escape", u"/etc/passwd", u"a\\..\\..\\b", u"con:", u"\x01\x7f", u"."};
  const std::u16string name = names[d.Below(std::size(names))];
  for (std::size_t i = 0; i < length; ++i) Put(d.image, value + 0x42 + 2 * i, 2, i < name.size() ? name[i] : u'/');
  if (d.Below(3) == 0) Put(d.image, value + 0x40, 1, 0xFF);  // a name longer than its attribute
  d.Say("hostile file name at " + std::to_string(a));
}

// The FAT view: where the root folder lies.
struct Fat {
  std::size_t root = 0;
  std::size_t rootBytes = 0;

  explicit Fat(const Bytes& b) {
    const std::uint64_t bps = std::max<std::uint64_t>(Get(b, 0x0B, 2), 1);
    const std::uint64_t spc = std::max<std::uint64_t>(Get(b, 0x0D, 1), 1);
    const std::uint64_t fat16 = Get(b, 0x16, 2);
    const std::uint64_t fatSectors = fat16 != 0 ? fat16 : Get(b, 0x24, 4);
    const std::uint64_t firstFat = Get(b, 0x0E, 2);
    const std::uint64_t rootSectors = (Get(b, 0x11, 2) * 32 + bps - 1) / bps;
    const std::uint64_t afterFats = firstFat + Get(b, 0x10, 1) * fatSectors;
    const std::uint64_t rootCluster = Get(b, 0x2C, 4);
    if (fat16 != 0) {
      root = static_cast<std::size_t>(afterFats * bps);
      rootBytes = static_cast<std::size_t>(rootSectors * bps);
    } else if (rootCluster >= 2) {
      root = static_cast<std::size_t>((afterFats + (rootCluster - 2) * spc) * bps);
      rootBytes = static_cast<std::size_t>(spc * bps);
    }
    // Another file system's boot sector (exFAT) or a damaged one can point anywhere: stay in the image.
    root = std::min(root, b.size());
    rootBytes = std::min(rootBytes, b.size() - root);
  }
};

void HostileFatEntry(Damager& d, const Fat& fat) {
  std::vector<std::size_t> entries;
  for (std::size_t at = fat.root; at + 32 <= std::min(fat.root + fat.rootBytes, d.image.size()); at += 32) {
    if (d.image[at] != 0 && Get(d.image, at + 11, 1) != 0x0F) entries.push_back(at);
  }
  if (entries.empty()) return d.Zero(fat.root, fat.rootBytes);
  const std::size_t e = entries[d.Below(entries.size())];
  switch (d.Below(4)) {
    case 0: Put(d.image, e + 28, 4, d.Hostile(4)); break;  // size
    case 1:                                                // first cluster
      Put(d.image, e + 26, 2, d.Hostile(2));
      Put(d.image, e + 20, 2, d.Hostile(2));
      break;
    case 2: std::memcpy(d.image.data() + e, "..      /  ", 11); break;
    default: Put(d.image, e + 11, 1, 0x10); Put(d.image, e + 26, 2, d.Hostile(2));  // a file made a folder
  }
  d.Say("hostile directory entry at " + std::to_string(e));
}

// The exFAT view: where the root directory lies, from the boot sector as written (absurd shifts fall
// back to plain values).
struct Exfat {
  std::size_t root = 0;
  std::size_t clusterBytes = 4096;

  explicit Exfat(const Bytes& b) {
    const std::uint64_t sectorShift = Get(b, 108, 1);
    const std::uint64_t clusterShift = Get(b, 109, 1);
    const std::uint64_t sector = sectorShift >= 9 && sectorShift <= 12 ? 1ULL << sectorShift : 512;
    clusterBytes = static_cast<std::size_t>(clusterShift <= 16 ? sector << clusterShift : sector);
    const std::uint64_t rootCluster = std::max<std::uint64_t>(Get(b, 96, 4), 2);
    root = static_cast<std::size_t>(
        std::min<std::uint64_t>((Get(b, 88, 4) * sector + (rootCluster - 2) * clusterBytes), b.size()));
  }
};

// A Stream Extension or File entry (live or deleted) with hostile lengths, clusters or counts.
void HostileExfatEntry(Damager& d) {
  std::vector<std::size_t> entries;
  for (std::size_t at = 0; at + 32 <= d.image.size(); at += 32) {
    const std::uint8_t type = d.image[at] | 0x80;
    if (type == 0x85 || type == 0xC0) entries.push_back(at);
  }
  if (entries.empty()) return;
  const std::size_t e = entries[d.Below(entries.size())];
  if ((d.image[e] | 0x80) == 0x85) {
    Put(d.image, e + 1, 1, d.Hostile(1));  // secondary count
  } else {
    switch (d.Below(4)) {
      case 0: Put(d.image, e + 24, 8, d.Hostile(8)); break;                                 // data length
      case 1: Put(d.image, e + 8, 8, d.Hostile(8)); break;                                  // valid data length
      case 2: Put(d.image, e + 20, 4, d.Hostile(4)); break;                                 // first cluster
      default: Put(d.image, e + 1, 1, d.Hostile(1)); Put(d.image, e + 3, 1, d.Hostile(1));  // flags, name length
    }
  }
  d.Say("hostile exFAT entry at " + std::to_string(e));
}

void AbsurdGeometry(Damager& d) {
  struct Field {
    std::size_t at;
    unsigned size;
  };
  const Field ntfs[] = {{0x0B, 2}, {0x0D, 1}, {0x28, 8}, {0x30, 8}, {0x38, 8}, {0x40, 1}, {0x44, 1}};
  const Field fat[] = {{0x0B, 2}, {0x0D, 1}, {0x0E, 2}, {0x10, 1}, {0x11, 2},
                       {0x13, 2}, {0x16, 2}, {0x20, 4}, {0x24, 4}, {0x2C, 4}};
  const Field exfat[] = {{72, 8}, {80, 4}, {84, 4}, {88, 4}, {92, 4}, {96, 4}, {108, 1}, {109, 1}, {110, 1}};
  const bool isNtfs = d.IsNtfs();
  const bool isExfat = d.IsExfat();
  const int count = 1 + static_cast<int>(d.Below(3));
  for (int i = 0; i < count; ++i) {
    const Field f = isNtfs    ? ntfs[d.Below(std::size(ntfs))]
                    : isExfat ? exfat[d.Below(std::size(exfat))]
                              : fat[d.Below(std::size(fat))];
    const std::uint64_t value = d.Hostile(f.size);
    Put(d.image, f.at, f.size, value);
    d.Say("boot sector field " + std::to_string(f.at) + " = " + std::to_string(value));
  }
}

void Damage(Damager& d, int kind) {
  const bool isNtfs = d.IsNtfs();
  const bool isExfat = d.IsExfat();
  const Ntfs ntfs(d.image);
  const Fat fat(d.image);
  const Exfat exfat(d.image);
  const std::size_t metaFrom = isNtfs ? ntfs.mft : isExfat ? exfat.root : 0;
  const std::size_t metaTo = std::min(d.image.size(), isNtfs    ? ntfs.mft + 64 * ntfs.recordSize
                                                      : isExfat ? exfat.root + 16 * exfat.clusterBytes
                                                                : fat.root + fat.rootBytes);
  switch (kind) {
    case 0: d.FlipBits(metaFrom, metaTo, 1 + static_cast<int>(d.Below(64))); break;
    case 1: AbsurdGeometry(d); break;
    case 2: {
      const std::size_t size = d.Below(d.image.size());
      d.image.resize(size);
      d.Say("truncated to " + std::to_string(size));
      break;
    }
    case 3:
      if (isNtfs) {
        const std::size_t records[] = {0, 1, 5, 6, 24 + d.Below(40)};
        d.Zero(ntfs.mft + records[d.Below(std::size(records))] * ntfs.recordSize, ntfs.recordSize * (1 + d.Below(3)));
      } else if (isExfat) {
        d.Zero(d.Below(2) == 0 ? exfat.root : 512 * d.Below(64), 512 * (1 + d.Below(16)));
      } else {
        d.Zero(d.Below(2) == 0 ? fat.root : 512 * d.Below(64),
               d.Below(2) == 0 ? fat.rootBytes : 512 * (1 + d.Below(16)));
      }
      break;
    case 4:
      if (isNtfs)
        HostileRuns(d, ntfs);
      else if (isExfat)
        HostileExfatEntry(d);
      else
        HostileFatEntry(d, fat);
      break;
    case 5:
      if (isNtfs)
        HostileNtfsName(d, ntfs);
      else if (isExfat)
        HostileExfatEntry(d);
      else
        HostileFatEntry(d, fat);
      break;
    case 6: d.FlipBits(0, std::min<std::size_t>(d.image.size(), 512), 1 + static_cast<int>(d.Below(6))); break;
    case 7: {
      // The copy: FAT32 in sector 6, exFAT in the backup region (12-23), NTFS in the last sector.
      const std::size_t copy = isNtfs ? d.image.size() - 512 : isExfat ? 12 * 512 + 512 * d.Below(12) : 6 * 512;
      d.Zero(0, 512);
      if (d.Below(2) == 0) d.FlipBits(copy, std::min(d.image.size(), copy + 512), 1 + static_cast<int>(d.Below(6)));
      break;
    }
    default:
      // Several kinds at once.
      for (int i = 0; i < 3; ++i) Damage(d, static_cast<int>(d.Below(kKinds - 1)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: damage_image IN OUT SEED KIND (KIND 0..%d)\n", kKinds - 1);
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  Damager d{Bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0))),
            std::mt19937_64(std::stoull(argv[3])),
            {}};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(d.image.data()), static_cast<std::streamsize>(d.image.size()));
  if (d.image.size() < 512) {
    std::fprintf(stderr, "damage_image: %s is no volume image\n", argv[1]);
    return 1;
  }
  Damage(d, std::stoi(argv[4]) % kKinds);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(d.image.data()), static_cast<std::streamsize>(d.image.size()));
  std::printf("%s\n", d.said.c_str());
  return out ? 0 : 1;
}
