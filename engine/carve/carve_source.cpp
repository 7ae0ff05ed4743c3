/*
 * Serves bounds-checked reads of the source through two buffers. block_ holds the scan's last
 * ReadBlock. window_ is an aligned window of up to 1 MiB, which At refills whenever neither buffer
 * covers the request. Get, Be, Le and Matches copy values that may straddle refills. View and Byte
 * hand out pointers into the buffers, valid only until the next refill. Find searches one
 * buffer-full at a time.
 */
#include "carve/carve_source.h"

#include <algorithm>
#include <cstring>

namespace fse {
namespace {

constexpr std::size_t kWindowBytes = 1 << 20;
// At caps a request at kWindowBytes − kWindowAlign, which is 983,040 bytes. A window starts at
// most 65,535 bytes before the offset, so a fresh window always holds the whole capped request.
constexpr std::size_t kWindowAlign = 1 << 16;

}  // namespace

CarveSource::CarveSource(ReadFunction read, std::int64_t size)
    : read_(std::move(read)), size_(std::max<std::int64_t>(size, 0)) {}

CarveSource CarveSource::OverBytes(std::span<const std::uint8_t> bytes) {
  return CarveSource(
      [bytes](std::int64_t offset, std::span<std::uint8_t> out) -> std::size_t {
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes.size()) return 0;
        const std::size_t count = std::min(out.size(), bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(out.data(), bytes.data() + offset, count);
        return count;
      },
      static_cast<std::int64_t>(bytes.size()));
}

std::span<const std::uint8_t> CarveSource::ReadBlock(std::int64_t offset, std::size_t length) {
  // The block only grows. Its length is what read_ delivered, which may be shorter than asked.
  if (block_.bytes.size() < length) block_.bytes.resize(length);
  block_.start = offset;
  block_.length = read_(offset, std::span(block_.bytes.data(), length));
  return {block_.bytes.data(), block_.length};
}

const std::uint8_t* CarveSource::At(std::int64_t offset, std::size_t want, std::size_t& available) {
  available = 0;
  if (offset < 0 || offset >= size_) return nullptr;
  // As much of want as a window placed anew would hold.
  const std::int64_t to =
      std::min(size_, offset + static_cast<std::int64_t>(std::min(want, kWindowBytes - kWindowAlign)));
  // The block is preferred. Example: with offset 70,000 and want 10, a new window starts at 65,536
  // and must cover up to byte 70,010.
  const bool fromBlock = block_.Holds(offset, to);
  if (!fromBlock && !window_.Holds(offset, to)) {
    // A source smaller than the window (a test's or a fuzzer's buffer) gets a window of its own size.
    window_.bytes.resize(std::min<std::size_t>(kWindowBytes, static_cast<std::size_t>(size_)));
    window_.start = offset - offset % static_cast<std::int64_t>(kWindowAlign);
    // The length is clipped at the source's end. Example: for a source of 100,000 bytes, a window
    // starting at 65,536 reads 34,464 bytes.
    const auto length = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(window_.bytes.size()), size_ - window_.start));
    window_.length = read_(window_.start, std::span(window_.bytes.data(), length));
  }
  const Buffer& buffer = fromBlock ? block_ : window_;
  const std::int64_t end = buffer.start + static_cast<std::int64_t>(buffer.length);
  // After a short read the offset can lie past what was delivered, and the call then yields null.
  // available runs to the buffer's end and can exceed want.
  if (offset < buffer.start || offset >= end) return nullptr;
  available = static_cast<std::size_t>(end - offset);
  return buffer.bytes.data() + (offset - buffer.start);
}

std::span<const std::uint8_t> CarveSource::View(std::int64_t offset, std::int64_t want, std::int64_t least) {
  std::size_t available = 0;
  const std::uint8_t* data = At(
      offset, static_cast<std::size_t>(std::clamp<std::int64_t>(least, 0, std::max<std::int64_t>(want, 0))), available);
  if (data == nullptr) return {};
  return {data, static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(available), want))};
}

bool CarveSource::Get(std::int64_t offset, std::span<std::uint8_t> out) {
  // The whole range is checked up front, so a partial read past the end never happens. The loop
  // copies across window refills, and a short read gives false.
  if (offset < 0 || offset > size_ || static_cast<std::uint64_t>(size_ - offset) < out.size()) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    std::size_t available = 0;
    const std::uint8_t* data = At(offset + static_cast<std::int64_t>(done), out.size() - done, available);
    if (data == nullptr) return false;
    const std::size_t count = std::min(available, out.size() - done);
    std::memcpy(out.data() + done, data, count);
    done += count;
  }
  return true;
}

std::optional<std::uint64_t> CarveSource::Be(std::int64_t offset, int bytes) {
  std::uint8_t buffer[8];
  if (bytes < 1 || bytes > 8 || !Get(offset, std::span<std::uint8_t>(buffer, static_cast<std::size_t>(bytes))))
    return std::nullopt;
  std::uint64_t value = 0;
  // The first byte becomes the most significant, so the bytes 01 02 read as 0x0102. Le reads the
  // same bytes as 0x0201.
  for (int i = 0; i < bytes; ++i) value = value << 8 | buffer[i];
  return value;
}

std::optional<std::uint64_t> CarveSource::Le(std::int64_t offset, int bytes) {
  std::uint8_t buffer[8];
  if (bytes < 1 || bytes > 8 || !Get(offset, std::span<std::uint8_t>(buffer, static_cast<std::size_t>(bytes))))
    return std::nullopt;
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | buffer[i];
  return value;
}

std::optional<std::uint8_t> CarveSource::Byte(std::int64_t offset) {
  std::size_t available = 0;
  const std::uint8_t* data = At(offset, 1, available);
  if (data == nullptr) return std::nullopt;
  return *data;
}

bool CarveSource::Matches(std::int64_t offset, std::string_view bytes) {
  std::vector<std::uint8_t> buffer(bytes.size());
  return Get(offset, buffer) && std::memcmp(buffer.data(), bytes.data(), bytes.size()) == 0;
}

std::int64_t CarveSource::Find(std::int64_t from, std::int64_t to, std::string_view pattern) {
  if (pattern.empty()) return -1;
  to = std::min(to, size_);
  std::int64_t position = std::max<std::int64_t>(from, 0);
  while (position + static_cast<std::int64_t>(pattern.size()) <= to) {
    std::size_t available = 0;
    const std::uint8_t* data = At(position, pattern.size(), available);
    if (data == nullptr) return -1;
    const auto span =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(available), to - position));
    if (span < pattern.size()) return -1;
    const std::string_view text(reinterpret_cast<const char*>(data), span);
    const std::size_t hit = text.find(pattern);
    if (hit != std::string_view::npos) return position + static_cast<std::int64_t>(hit);
    // The step keeps the last pattern.size() − 1 bytes, so a match split across two buffers is
    // found in the next pass.
    position += static_cast<std::int64_t>(span - pattern.size() + 1);
  }
  return -1;
}

}  // namespace fse
