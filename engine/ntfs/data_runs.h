// Data runs: where the clusters of a non-resident stream lie on the volume.
#pragma once

#include <cstdint>
#include <deque>

#include "fsengine/le_reader.h"

namespace fse {

// One run as decoded. A run that would lie outside the volume keeps its place in the stream (so that
// the runs after it keep their offsets) but is never read: its clusters read as zeros and count as lost.
// The flags share a word with the cluster number (volumes address far fewer than 2^61 clusters), so
// that the runs of a million files stay small.
struct DataRun {
  std::int64_t lcn : 62 = 0;     // first cluster on the volume
  std::uint64_t sparse : 1 = 0;  // 1: no clusters stored (reads as zeros)
  std::uint64_t outsideVolume : 1 = 0;
  std::int64_t length = 0;  // clusters

  [[nodiscard]] bool Stored() const { return sparse == 0 && !outsideVolume; }
};

// The runs of all streams of a scan, in one place: an extent refers to a range of it.
using DataRunPool = std::deque<DataRun>;

// One extent of a non-resident attribute: the runs that cover FStartVCN..FEndVCN.
struct TDataRunPart {
  std::int64_t FStartVCN = 0;
  std::int64_t FEndVCN = -1;
  std::uint32_t firstRun = 0;  // index into the pool
  std::uint32_t runCount = 0;
};

// The highest VCN a stream may have: VCN × cluster size (at most 2 MiB) then stays far inside 63 bits.
inline constexpr std::int64_t kMaxVcn = (std::int64_t{1} << 41) - 1;

// Decodes a run list into the pool and returns the extent. Decoding ends at the terminating zero byte,
// at the end of the list's bytes or once the runs cover the extent's VCN range. A VCN range past
// kMaxVcn is cut there, a run longer than the rest of the range is cut to it, and decoding stops at a
// malformed run header or a cluster number that leaves 64 bits; each of these, a run outside the volume
// and a list that ends before its range is covered set damaged.
TDataRunPart DecodeRunList(ByteSpan runList, std::int64_t startVcn, std::int64_t endVcn, std::int64_t totalClusters,
                           DataRunPool& pool, bool& damaged);

}  // namespace fse
