// The read-only data stream of a FAT entry. A live entry's data follows its cluster chain; a deleted
// entry's chain is gone, so its data is taken from the clusters that follow its first one, or from the
// free ones among them where the entry was planned around clusters in use.
#pragma once

#include <cstdint>
#include <span>

#include "fsengine/read_stream.h"

namespace fse {

class TFatDirEntry;

class TFATDataStream : public ReadStream {
 public:
  explicit TFATDataStream(TFatDirEntry* entry) : FEntry(entry) {}

  [[nodiscard]] TFatDirEntry* Entry() const { return FEntry; }
  [[nodiscard]] std::int64_t Size() const override;

 protected:
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> out) override;

 private:
  std::int64_t ReadContiguous(std::int64_t position, std::span<std::uint8_t> out);
  std::int64_t ReadRuns(std::int64_t position, std::span<std::uint8_t> out);
  std::int64_t ReadChain(std::int64_t position, std::span<std::uint8_t> out);
  // The cluster at that index of the chain (0 = the first), or 0 when the chain breaks before it.
  std::int64_t ClusterAt(std::int64_t index);
  // Whether the cluster at that index lies past where a damaged chain stops being read.
  [[nodiscard]] bool BeyondChain(std::int64_t index) const;

  TFatDirEntry* FEntry;
  // Where the last read ended in the chain, so that reading on does not walk it from the start again.
  std::int64_t cursorIndex_ = -1;
  std::int64_t cursorCluster_ = 0;
};

}  // namespace fse
