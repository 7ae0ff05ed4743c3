// Claims of deleted files on ranges of clusters, and where they overlap: one sweep over the claims in
// cluster order serves every reader's overlap rule, whatever the number of claims on the same clusters.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fse {

// One claim on the clusters first..end-1. Rank orders claims in time: a claim of higher rank was
// written later (equal ranks cannot be told apart).
struct ClusterClaim {
  std::int64_t first = 0;
  std::int64_t end = 0;
  std::int64_t rank = 0;
};

// Clusters of the claim at index claim (into the swept claims), first..end-1.
struct ClaimedRange {
  std::size_t claim = 0;
  std::int64_t first = 0;
  std::int64_t end = 0;
};

struct ClaimOverlaps {
  std::vector<ClaimedRange> shared;  // what another claim covers too
  std::vector<ClaimedRange> lost;    // what a claim of higher rank covers too
};

// The overlaps of each claim, as ranges that neither overlap nor touch each other for the same claim.
// Empty claims overlap nothing.
[[nodiscard]] ClaimOverlaps SweepClusterClaims(std::span<const ClusterClaim> claims);

}  // namespace fse
