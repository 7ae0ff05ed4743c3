#include "common/cluster_claims.h"

#include <algorithm>
#include <set>
#include <utility>

namespace fse {
namespace {

struct Edge {
  std::int64_t at;
  bool starts;  // ends sort first: a claim ending where another starts does not overlap it
  std::size_t claim;
  auto operator<=>(const Edge&) const = default;
};

// An overlap of one claim that is open since a cluster, closed when it ends.
class OpenRanges {
 public:
  OpenRanges(std::size_t claims, std::vector<ClaimedRange>& out) : since_(claims, kClosed), out_(out) {}
  void Open(std::size_t claim, std::int64_t at) {
    if (since_[claim] == kClosed) since_[claim] = at;
  }
  void Close(std::size_t claim, std::int64_t at) {
    if (since_[claim] == kClosed) return;
    out_.push_back({claim, since_[claim], at});
    since_[claim] = kClosed;
  }

 private:
  static constexpr std::int64_t kClosed = -1;
  std::vector<std::int64_t> since_;
  std::vector<ClaimedRange>& out_;
};

}  // namespace

// Between two edges the set of claims covering a cluster stays the same, and whose overlaps change
// there follows from counts and ranks alone: the shared state changes only where the cover passes
// between one claim and two, the lost state only for the claims of the rank that stops or starts
// being the highest. Each edge thus touches only the claims whose state changes.
ClaimOverlaps SweepClusterClaims(std::span<const ClusterClaim> claims) {
  std::vector<Edge> edges;
  edges.reserve(2 * claims.size());
  for (std::size_t i = 0; i < claims.size(); ++i) {
    if (claims[i].end <= claims[i].first) continue;
    edges.push_back({claims[i].first, true, i});
    edges.push_back({claims[i].end, false, i});
  }
  std::ranges::sort(edges);
  ClaimOverlaps result;
  OpenRanges shared(claims.size(), result.shared);
  OpenRanges lost(claims.size(), result.lost);
  std::set<std::pair<std::int64_t, std::size_t>> cover;  // by rank
  std::vector<std::size_t> started;
  for (std::size_t e = 0; e < edges.size();) {
    const std::int64_t at = edges[e].at;
    const std::size_t before = cover.size();
    const std::int64_t topBefore = cover.empty() ? 0 : cover.rbegin()->first;
    started.clear();
    for (; e < edges.size() && edges[e].at == at; ++e) {
      const std::size_t c = edges[e].claim;
      if (edges[e].starts) {
        cover.insert({claims[c].rank, c});
        started.push_back(c);
      } else {
        shared.Close(c, at);
        lost.Close(c, at);
        cover.erase({claims[c].rank, c});
      }
    }
    if (cover.empty()) continue;
    const std::int64_t top = cover.rbegin()->first;
    if (cover.size() >= 2) {
      for (const std::size_t c : started) shared.Open(c, at);
      if (before < 2) {
        for (const auto& [rank, c] : cover) shared.Open(c, at);
      }
    } else {
      shared.Close(cover.begin()->second, at);
    }
    // Claims that covered the cluster before the edge as well: only one rank changes state.
    if (before > 0 && top != topBefore) {
      const std::int64_t changed = std::min(top, topBefore);
      for (auto it = cover.lower_bound({changed, 0}); it != cover.end() && it->first == changed; ++it) {
        if (top > topBefore) {
          lost.Open(it->second, at);
        } else {
          lost.Close(it->second, at);
        }
      }
    }
    for (const std::size_t c : started) {
      if (claims[c].rank < top) lost.Open(c, at);
    }
  }
  return result;
}

}  // namespace fse
