// One pass over byte ranges in large sequential reads: at every sector start all headers are tested at
// once (a table by first byte), a hit is handed to its type's validator, and a validated file is
// skipped as a whole, so that what it embeds (a thumbnail, a zip member) is not carved again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "carve/carve_source.h"
#include "carve/carved_file.h"
#include "common/common_volume.h"

namespace fse {

inline constexpr std::int64_t kCarveSectorBytes = 512;

struct CarveSettings {
  bool whole = false;            // every sector of the drive, not only the free clusters
  bool keepUnvalidated = false;  // also hits whose structure did not validate (quality 0)
  std::int64_t minSize = 0;
  std::vector<std::string> extensions;  // lower case; empty: every type
};

struct CarvedItem {
  std::int64_t offset = 0;
  std::int64_t length = 0;
  int quality = 0;
  std::string extension;
  std::u16string title;
  std::int64_t time = 0;
  // Where a file in pieces lies, in order (length: their sum); empty for a file in one piece.
  std::vector<ByteRange> pieces;
};

// The headers by their first byte, and those that sit further into the sector.
class SignatureIndex {
 public:
  SignatureIndex();
  // Calls test(type) for every type whose header matches at data (size bytes available).
  template <typename Test>
  void ForEachMatch(const std::uint8_t* data, std::size_t size, Test test) const {
    for (const std::uint8_t index : byFirstByte_[data[0]]) {
      if (Matches(index, data, size)) test(index);
    }
    for (const std::uint8_t index : atOffset_) {
      if (Matches(index, data, size)) test(index);
    }
  }

 private:
  [[nodiscard]] static bool Matches(std::uint8_t index, const std::uint8_t* data, std::size_t size);
  std::array<std::vector<std::uint8_t>, 256> byFirstByte_;
  std::vector<std::uint8_t> atOffset_;
};

class Carver {
 public:
  using Found = std::function<void(const CarvedItem&)>;
  // Bytes scanned and to scan; true asks to stop.
  using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

  Carver(CarveSource& source, CarveSettings settings) : source_(source), settings_(std::move(settings)) {}
  // Scans the ranges in order; false when stopped.
  bool Run(const std::vector<ByteRange>& ranges, const Found& found, const Progress& progress);

 private:
  // The hit of the first type whose validator accepts the sector at offset, or nothing.
  std::optional<CarvedItem> Validate(const std::uint8_t* data, std::size_t size, std::int64_t offset,
                                     std::int64_t rangeEnd, int& headerType);
  // The file as two pieces, when its first piece starts at offset and a continuation validates.
  std::optional<CarvedItem> Join(int headerType, std::int64_t offset, std::int64_t rangeEnd);
  [[nodiscard]] bool StartsFile(std::int64_t offset);
  [[nodiscard]] std::int64_t FreeEnd(std::int64_t offset) const;
  // The end of a second piece claimed by a join that holds offset, or -1.
  [[nodiscard]] std::int64_t ClaimedEnd(std::int64_t offset) const;
  [[nodiscard]] bool Wanted(const CarvedItem& item) const;
  void Report(const CarvedItem& item, const Found& found) const;

  CarveSource& source_;
  CarveSettings settings_;
  SignatureIndex index_;
  std::vector<ByteRange> ranges_;                 // of the run: where a second piece may lie
  std::map<std::int64_t, std::int64_t> claimed_;  // second pieces of joined files: start to end
};

}  // namespace fse
