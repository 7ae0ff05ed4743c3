/*
 * Carver::Run reads each range a block at a time and tests every sector start; Validate tries the
 * matching types in table order, falls back to Join for the first matching header when none
 * validates, and double-checks JPEG hits by decoding their scans. A joined file records its second
 * piece in claimed_, so the scan later steps over it, while StartsFile and FreeEnd tell the
 * fragment joiner where a continuation may lie. With keepUnvalidated, a header that failed
 * validation waits as pending until the next hit, claim or range end fixes its length.
 */
#include "carve/carver.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "carve/fragment_joiner.h"
#include "carve/jpeg_scan.h"
#include "carve/validators.h"

namespace fse {
namespace {

constexpr std::int64_t kBlockBytes = 1 << 20;
// How much of a hit that failed validation is kept when asked for.
constexpr std::int64_t kUnvalidatedBytes = 1 << 20;

// Rounds up to a sector multiple: 1000 becomes 1024, while 512 stays 512.
std::int64_t AlignUp(std::int64_t value) {
  return (value + kCarveSectorBytes - 1) / kCarveSectorBytes * kCarveSectorBytes;
}

}  // namespace

// Types with their header at offset 0 are bucketed by first header byte, so only one bucket is
// tested per sector; the rest are tested at every sector. Such headers must be non-empty, and type
// indices are kept as uint8_t.
SignatureIndex::SignatureIndex() {
  const auto types = CarveTypes();
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (types[i].headerOffset == 0) {
      byFirstByte_[static_cast<std::uint8_t>(types[i].header[0])].push_back(static_cast<std::uint8_t>(i));
    } else {
      atOffset_.push_back(static_cast<std::uint8_t>(i));
    }
  }
}

bool SignatureIndex::Matches(std::uint8_t index, const std::uint8_t* data, std::size_t size) {
  const CarveType& type = CarveTypes()[index];
  const auto at = static_cast<std::size_t>(type.headerOffset);
  // Checking that the header fits before memcmp keeps a sector near the end of a block from
  // reading past size.
  return at + type.header.size() <= size && std::memcmp(data + at, type.header.data(), type.header.size()) == 0;
}

std::optional<CarvedItem> Carver::Validate(const std::uint8_t* data, std::size_t size, std::int64_t offset,
                                           std::int64_t rangeEnd, int& headerType) {
  std::optional<CarvedItem> item;
  headerType = -1;
  int itemType = -1;
  // headerType keeps the first type whose header matched and itemType the last one tried; after
  // one validator accepts, further matches are ignored. Each validator may read no further than
  // the range end or the type's maxSize, whichever comes first.
  index_.ForEachMatch(data, size, [&](std::uint8_t index) {
    if (item) return;
    if (headerType < 0) headerType = index;
    itemType = index;
    const CarveType& type = CarveTypes()[index];
    const std::int64_t limit = std::min(rangeEnd, offset + type.maxSize);
    const auto hit = type.validate(source_, offset, limit);
    if (!hit || hit->length <= 0) return;
    item = CarvedItem{offset,       hit->length,
                      hit->quality, hit->extension.empty() ? std::string(type.extension) : hit->extension,
                      hit->title,   hit->time};
  });
  // Only the first matching header type is offered to Join.
  if (!item && headerType >= 0) return Join(headerType, offset, rangeEnd);
  // Markers can lead through a foreign gap to another image's end; the Huffman codes cannot.
  if (item && CarveTypes()[static_cast<std::size_t>(itemType)].validate == &ValidateJpeg) {
    const JpegScanResult decoded = DecodeJpegScans(source_, offset, offset + item->length);
    if (decoded.decodable && decoded.end < 0) {
      if (auto joined = Join(itemType, offset, rangeEnd)) return joined;
      item->quality = std::min(item->quality, kQualityGuessedEnd);
    }
  }
  return item;
}

std::optional<CarvedItem> Carver::Join(int headerType, std::int64_t offset, std::int64_t rangeEnd) {
  const CarveType& type = CarveTypes()[static_cast<std::size_t>(headerType)];
  if (!CanJoin(type.extension)) return std::nullopt;
  JoinContext context;
  context.unit = kCarveSectorBytes;
  context.startsFile = [this](std::int64_t at) { return StartsFile(at); };
  context.freeEnd = [this](std::int64_t at) { return FreeEnd(at); };
  const auto join = JoinFragments(source_, type.extension, type.validate, offset, rangeEnd, type.maxSize, context);
  if (!join) return std::nullopt;
  const CarveHit& hit = join->hit;
  CarvedItem item{offset,      hit.length,
                  hit.quality, hit.extension.empty() ? std::string(type.extension) : hit.extension,
                  hit.title,   hit.time};
  // For example, offset 0, split 4096, gap 8192 and length 10000 give the pieces {0, 4096} and
  // {12288, 5904}.
  const std::int64_t first = join->split - offset;
  item.pieces = {{offset, first}, {join->split + join->gap, hit.length - first}};
  return item;
}

bool Carver::StartsFile(std::int64_t offset) {
  std::array<std::uint8_t, kCarveSectorBytes> sector{};
  const std::size_t got = source_.ReadDirect(offset, sector);
  bool starts = false;
  if (got > 0) index_.ForEachMatch(sector.data(), got, [&](std::uint8_t) { starts = true; });
  return starts;
}

// Ranges must be sorted by offset and must not overlap for upper_bound to work. For example, with
// ranges {0,1000} and {4096,2048}, offset 5000 gives 6144, while offset 2000 gives -1.
std::int64_t Carver::FreeEnd(std::int64_t offset) const {
  if (ClaimedEnd(offset) >= 0) return -1;
  const auto it = std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                                   [](std::int64_t at, const ByteRange& range) { return at < range.offset; });
  if (it == ranges_.begin()) return -1;
  const ByteRange& range = *std::prev(it);
  return offset < range.offset + range.length ? std::min(range.offset + range.length, source_.Size()) : -1;
}

std::int64_t Carver::ClaimedEnd(std::int64_t offset) const {
  auto it = claimed_.upper_bound(offset);
  if (it == claimed_.begin()) return -1;
  --it;
  return offset < it->second ? it->second : -1;
}

bool Carver::Wanted(const CarvedItem& item) const {
  // These filters apply only to reporting; an unwanted file is still skipped over and its pieces
  // are still claimed.
  if (item.length < settings_.minSize) return false;
  return settings_.extensions.empty() || std::find(settings_.extensions.begin(), settings_.extensions.end(),
                                                   item.extension) != settings_.extensions.end();
}

void Carver::Report(const CarvedItem& item, const Found& found) const {
  if (Wanted(item)) found(item);
}

bool Carver::Run(const std::vector<ByteRange>& ranges, const Found& found, const Progress& progress) {
  std::int64_t total = 0;
  for (const ByteRange& range : ranges) total += range.length;
  std::int64_t done = 0;
  ranges_ = ranges;
  claimed_.clear();
  // No larger than what there is to scan: a small buffer (a test's, a fuzzer's) needs no 1 MiB block.
  const std::int64_t blockBytes = std::clamp<std::int64_t>(total, 0, kBlockBytes);
  for (const ByteRange& range : ranges) {
    const std::int64_t end = std::min(range.offset + range.length, source_.Size());
    CarvedItem pending;  // a hit that did not validate, kept until the next one (length 0: none)
    // The pending hit runs to the next event, capped at 1 MiB: pending at 8192 and next at 20480
    // gives 12288.
    auto settle = [&](std::int64_t next) {
      if (pending.extension.empty()) return;
      pending.length = std::min(next - pending.offset, kUnvalidatedBytes);
      Report(pending, found);
      pending = CarvedItem{};
    };
    std::int64_t position = AlignUp(range.offset);
    while (position < end) {
      const std::int64_t length = std::min(blockBytes, end - position);
      const auto block = source_.ReadBlock(position, static_cast<std::size_t>(length));
      const std::size_t got = block.size();
      std::int64_t next = position + length;
      for (std::size_t at = 0; at < got; at += kCarveSectorBytes) {
        int headerType = -1;
        const std::int64_t offset = position + static_cast<std::int64_t>(at);
        // The second piece of a joined file is no file of its own.
        std::int64_t after = ClaimedEnd(offset);
        if (after >= 0) {
          settle(offset);
        } else if (const auto item = Validate(block.data() + at, got - at, offset, end, headerType)) {
          settle(offset);
          Report(*item, found);
          // A single-piece file is skipped to its aligned end. A joined file is skipped only past
          // its first piece, and its second piece is claimed for later.
          if (item->pieces.empty()) {
            after = AlignUp(offset + item->length);
          } else {
            claimed_[item->pieces.back().offset] = AlignUp(item->pieces.back().offset + item->pieces.back().length);
            after = AlignUp(item->pieces.front().offset + item->pieces.front().length);
          }
        } else if (headerType >= 0) {
          settle(offset);
          if (settings_.keepUnvalidated) {
            const CarveType& type = CarveTypes()[static_cast<std::size_t>(headerType)];
            pending.offset = offset;
            pending.quality = kQualityHeaderOnly;
            pending.extension = type.extension;
          }
        }
        // If the skip target lies beyond this block, the next read starts there. Otherwise at is
        // set one sector short, so the loop step lands on it: position 0 and after 3072 give at
        // 2560, then 3072.
        if (after >= 0) {
          if (after > position + static_cast<std::int64_t>(got)) {
            next = after;
            break;
          }
          at = static_cast<std::size_t>(after - position) - kCarveSectorBytes;
        }
      }
      if (got == 0) next = position + length;  // an unreadable block: go on after it
      // Progress is counted only up to the range end, even when a skip goes past it. A stop
      // returns false without settling any pending hit.
      done += std::min(next, end) - position;
      position = next;
      if (progress && progress(done, total)) return false;
    }
    // A pending hit never carries into the next range; it ends at this range's end.
    settle(end);
  }
  return true;
}

}  // namespace fse
