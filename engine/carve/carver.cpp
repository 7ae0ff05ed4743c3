#include "carve/carver.h"

#include <algorithm>
#include <cstring>

namespace fse {
namespace {

constexpr std::int64_t kBlockBytes = 1 << 20;
// How much of a hit that failed validation is kept when asked for.
constexpr std::int64_t kUnvalidatedBytes = 1 << 20;

std::int64_t AlignUp(std::int64_t value) {
  return (value + kCarveSectorBytes - 1) / kCarveSectorBytes * kCarveSectorBytes;
}

}  // namespace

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
  return at + type.header.size() <= size && std::memcmp(data + at, type.header.data(), type.header.size()) == 0;
}

std::optional<CarvedItem> Carver::Validate(const std::uint8_t* data, std::size_t size, std::int64_t offset,
                                           std::int64_t rangeEnd, int& headerType) {
  std::optional<CarvedItem> item;
  headerType = -1;
  index_.ForEachMatch(data, size, [&](std::uint8_t index) {
    if (item) return;
    if (headerType < 0) headerType = index;
    const CarveType& type = CarveTypes()[index];
    const std::int64_t limit = std::min(rangeEnd, offset + type.maxSize);
    const auto hit = type.validate(source_, offset, limit);
    if (!hit || hit->length <= 0) return;
    item = CarvedItem{offset,       hit->length,
                      hit->quality, hit->extension.empty() ? std::string(type.extension) : hit->extension,
                      hit->title,   hit->time};
  });
  return item;
}

bool Carver::Wanted(const CarvedItem& item) const {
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
  // No larger than what there is to scan: a small buffer (a test's, a fuzzer's) needs no 1 MiB block.
  const std::int64_t blockBytes = std::clamp<std::int64_t>(total, 0, kBlockBytes);
  for (const ByteRange& range : ranges) {
    const std::int64_t end = std::min(range.offset + range.length, source_.Size());
    CarvedItem pending;  // a hit that did not validate, kept until the next one (length 0: none)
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
        const auto item = Validate(block.data() + at, got - at, offset, end, headerType);
        if (headerType >= 0) settle(offset);
        if (item) {
          Report(*item, found);
          const std::int64_t after = AlignUp(offset + item->length);
          if (after > position + static_cast<std::int64_t>(got)) {
            next = after;
            break;
          }
          at = static_cast<std::size_t>(after - position) - kCarveSectorBytes;
        } else if (headerType >= 0 && settings_.keepUnvalidated) {
          const CarveType& type = CarveTypes()[static_cast<std::size_t>(headerType)];
          pending.offset = offset;
          pending.quality = kQualityHeaderOnly;
          pending.extension = type.extension;
        }
      }
      if (got == 0) next = position + length;  // an unreadable block: go on after it
      done += std::min(next, end) - position;
      position = next;
      if (progress && progress(done, total)) return false;
    }
    settle(end);
  }
  return true;
}

}  // namespace fse
