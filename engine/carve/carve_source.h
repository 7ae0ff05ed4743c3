// Random-access reads over the bytes being carved (a volume, a disk, a buffer in a test), through a small
// window so that validators can walk a file's structure in many small reads without a system call each.
// Every read is bounds-checked: a value outside the source reads as nothing, never as stale memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace fse {

class CarveSource {
 public:
  // Fills out from offset; returns the bytes delivered from the start of out.
  using ReadFunction = std::function<std::size_t(std::int64_t offset, std::span<std::uint8_t> out)>;

  CarveSource(ReadFunction read, std::int64_t size);
  // A source over bytes in memory (tests, fuzzing); the bytes must outlive the source.
  static CarveSource OverBytes(std::span<const std::uint8_t> bytes);

  [[nodiscard]] std::int64_t Size() const { return size_; }
  // The scan's next large sequential read, into a block of the source's own; reads that it holds are
  // served from it (a validator walking a file the scan just read reads nothing again). Valid until the
  // next call; shorter where the source could not be read.
  std::span<const std::uint8_t> ReadBlock(std::int64_t offset, std::size_t length);
  // A read straight from the source, leaving the scan's block and the window as they are (a sector
  // tested for a file's start, the pieces of a joined file).
  std::size_t ReadDirect(std::int64_t offset, std::span<std::uint8_t> out) { return read_(offset, out); }
  // Up to want bytes from offset, straight from the scan's block or the window (no copy): at least least
  // of them where the source has them, reading a window anew when neither holds that much. Valid until
  // the next read through the source; empty outside it.
  [[nodiscard]] std::span<const std::uint8_t> View(std::int64_t offset, std::int64_t want, std::int64_t least);
  // All of out from offset; false when any of it lies outside the source or could not be read.
  bool Get(std::int64_t offset, std::span<std::uint8_t> out);
  // Unsigned integers of 1..8 bytes.
  [[nodiscard]] std::optional<std::uint64_t> Be(std::int64_t offset, int bytes);
  [[nodiscard]] std::optional<std::uint64_t> Le(std::int64_t offset, int bytes);
  [[nodiscard]] std::optional<std::uint8_t> Byte(std::int64_t offset);
  [[nodiscard]] bool Matches(std::int64_t offset, std::string_view bytes);
  // The first offset in from..to at which pattern starts, or -1.
  [[nodiscard]] std::int64_t Find(std::int64_t from, std::int64_t to, std::string_view pattern);

 private:
  // Bytes read from the source at start.
  struct Buffer {
    std::vector<std::uint8_t> bytes;
    std::int64_t start = -1;
    std::size_t length = 0;
    [[nodiscard]] bool Holds(std::int64_t from, std::int64_t to) const {
      return start >= 0 && from >= start && to <= start + static_cast<std::int64_t>(length);
    }
  };

  // The block or window holding offset (at least want bytes of it when the source has them); null outside.
  const std::uint8_t* At(std::int64_t offset, std::size_t want, std::size_t& available);

  ReadFunction read_;
  std::int64_t size_;
  Buffer window_;
  Buffer block_;
};

}  // namespace fse
