// Directory clusters among the free clusters of a FAT volume: the clusters deleted folders grew into
// after their first one (a folder grows a cluster at a time, in between the data of its files), and
// what folders whose parent record is gone left behind. A cluster counts when every record up to the
// end mark is plausible, deleted ones included.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "fat/fat_geometry.h"
#include "fsengine/le_reader.h"

namespace fse {

struct DirectoryClusterShape {
  // Its first records are "." and "..": the first cluster of a folder.
  bool startsFolder = false;
  // The first clusters its folder records name.
  std::vector<std::int64_t> folderClusters;
};

// The shape of one cluster's bytes when they read as directory records; nothing otherwise (an empty
// cluster included).
[[nodiscard]] std::optional<DirectoryClusterShape> ExamineDirectoryCluster(ByteSpan cluster,
                                                                           const FatGeometry& geometry);

// Whether the records hold the end mark of a directory (a record whose first byte is 0).
[[nodiscard]] bool HoldsDirectoryEnd(ByteSpan records);

class DirectoryClusters {
 public:
  struct Item {
    std::int64_t cluster = 0;
    bool startsFolder = false;
    bool claimed = false;
  };

  void Clear();
  // Clusters are added in ascending order.
  void Add(std::int64_t cluster, const DirectoryClusterShape& shape);
  // A walk has read the cluster; it is nobody else's continuation.
  void Claim(std::int64_t cluster);
  // The first cluster after `after` that no walk has read and that is no folder's first cluster; 0 when
  // there is none.
  [[nodiscard]] std::int64_t NextContinuation(std::int64_t after);
  // Whether some directory record found among these clusters names the cluster as a folder's first.
  [[nodiscard]] bool IsNamedByRecord(std::int64_t cluster) const { return named_.count(cluster) != 0; }
  [[nodiscard]] const std::vector<Item>& Items() const { return items_; }

 private:
  [[nodiscard]] std::size_t FirstEligible(std::size_t index);

  std::vector<Item> items_;
  // Union-find over item indexes: the next index from here on that can still continue a folder.
  std::vector<std::size_t> nextEligible_;
  std::unordered_set<std::int64_t> named_;
};

}  // namespace fse
