// The sweep over cluster claims that the readers' overlap rules share: hand-made layouts with their
// expected ranges, and random layouts against a cluster-by-cluster count.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "common/cluster_claims.h"

namespace {

using fse::ClaimedRange;
using fse::ClusterClaim;
using Ranges = std::vector<std::tuple<std::size_t, std::int64_t, std::int64_t>>;

Ranges Sorted(const std::vector<ClaimedRange>& ranges) {
  Ranges out;
  for (const ClaimedRange& r : ranges) out.emplace_back(r.claim, r.first, r.end);
  std::ranges::sort(out);
  return out;
}

// Each claim's clusters, one by one: shared when another claim covers it, lost when one of higher rank does.
Ranges Reference(const std::vector<ClusterClaim>& claims, bool lost) {
  Ranges out;
  for (std::size_t i = 0; i < claims.size(); ++i) {
    for (std::int64_t c = claims[i].first; c < claims[i].end; ++c) {
      bool hit = false;
      for (std::size_t j = 0; j < claims.size(); ++j) {
        const bool covers = j != i && claims[j].first <= c && c < claims[j].end;
        hit = hit || (covers && (!lost || claims[j].rank > claims[i].rank));
      }
      if (!hit) continue;
      if (!out.empty() && std::get<0>(out.back()) == i && std::get<2>(out.back()) == c) {
        std::get<2>(out.back()) = c + 1;
      } else {
        out.emplace_back(i, c, c + 1);
      }
    }
  }
  std::ranges::sort(out);
  return out;
}

TEST(ClusterClaims, LayoutsGiveTheirOverlaps) {
  struct Case {
    const char* layout;
    std::vector<ClusterClaim> claims;
    Ranges shared;
    Ranges lost;
  };
  const std::vector<Case> cases = {
      {"apart and touching", {{0, 10, 1}, {10, 20, 2}, {30, 31, 3}}, {}, {}},
      {"the same clusters, older loses", {{5, 9, 1}, {5, 9, 2}}, {{0, 5, 9}, {1, 5, 9}}, {{0, 5, 9}}},
      {"written at the same time: neither loses", {{0, 4, 7}, {2, 6, 7}}, {{0, 2, 4}, {1, 2, 4}}, {}},
      // One small claim inside a large one: the large one shares only that cluster.
      {"nested", {{0, 100, 2}, {10, 11, 1}}, {{0, 10, 11}, {1, 10, 11}}, {{1, 10, 11}}},
      {"two later claims with a gap between",
       {{0, 100, 1}, {10, 20, 2}, {50, 60, 3}},
       {{0, 10, 20}, {0, 50, 60}, {1, 10, 20}, {2, 50, 60}},
       {{0, 10, 20}, {0, 50, 60}}},
      {"staircase of later claims",
       {{0, 10, 1}, {5, 15, 2}, {10, 20, 3}},
       {{0, 5, 10}, {1, 5, 15}, {2, 10, 15}},
       {{0, 5, 10}, {1, 10, 15}}},
      {"a newer claim ends inside, the older one wins again over an oldest",
       {{0, 30, 2}, {0, 10, 3}, {5, 30, 1}},
       {{0, 0, 30}, {1, 0, 10}, {2, 5, 30}},
       {{0, 0, 10}, {2, 5, 30}}},
      {"empty claims", {{4, 4, 1}, {4, 2, 2}, {0, 8, 3}}, {}, {}},
  };
  for (const Case& c : cases) {
    const fse::ClaimOverlaps found = fse::SweepClusterClaims(c.claims);
    EXPECT_EQ(Sorted(found.shared), c.shared) << c.layout;
    EXPECT_EQ(Sorted(found.lost), c.lost) << c.layout;
  }
}

TEST(ClusterClaims, RandomLayoutsAgreeWithCountingEachCluster) {
  std::mt19937 random(29);
  for (int round = 0; round < 2000; ++round) {
    std::vector<ClusterClaim> claims(random() % 9);
    for (ClusterClaim& claim : claims) {
      claim.first = random() % 40;
      claim.end = claim.first + random() % 12;
      claim.rank = random() % 4;
    }
    const fse::ClaimOverlaps found = fse::SweepClusterClaims(claims);
    ASSERT_EQ(Sorted(found.shared), Reference(claims, false)) << "round " << round;
    ASSERT_EQ(Sorted(found.lost), Reference(claims, true)) << "round " << round;
  }
}

// Many deleted records on the same clusters: each loses to the next one written, once.
TEST(ClusterClaims, ManyClaimsOnTheSameClustersGiveOneRangeEach) {
  std::vector<ClusterClaim> claims;
  for (std::int64_t i = 0; i < 10000; ++i) claims.push_back({100, 108, i});
  const fse::ClaimOverlaps found = fse::SweepClusterClaims(claims);
  EXPECT_EQ(found.shared.size(), claims.size());
  ASSERT_EQ(found.lost.size(), claims.size() - 1);
  for (const ClaimedRange& r : found.lost) EXPECT_TRUE(r.first == 100 && r.end == 108 && r.claim != 9999);
}

}  // namespace
