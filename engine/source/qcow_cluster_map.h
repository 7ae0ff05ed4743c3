// Where the clusters of a QCOW2 disk lie in its file, read from the image's own L1 and L2 tables. Only
// for an image without a backing file, encryption or layout-changing features; clusters the map does
// not place itself (compressed ones, entries it does not trust) are left to libqcow.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fse {

struct QcowCluster {
  enum class Kind : std::uint8_t { Zeros, Stored, Other };
  Kind kind = Kind::Other;
  std::int64_t fileOffset = 0;  // of the cluster's first byte, for Stored
};

class QcowClusterMap {
 public:
  // Nothing when the header is another kind or does not fit the file or the disk of mediaSize bytes.
  static std::unique_ptr<QcowClusterMap> Read(int fd, std::int64_t fileSize, std::int64_t mediaSize);

  [[nodiscard]] std::int64_t ClusterBytes() const { return clusterBytes_; }
  // The cluster holding the disk's byte at offset (0 <= offset < media size).
  QcowCluster Locate(std::int64_t offset);

 private:
  QcowClusterMap(int fd, std::int64_t fileSize, std::int64_t clusterBytes, std::vector<std::uint64_t> l1, bool zeroBit);
  const std::vector<std::uint64_t>* L2Table(std::size_t index);

  int fd_;
  std::int64_t fileSize_;
  std::int64_t clusterBytes_;
  std::int64_t l2Entries_;
  std::vector<std::uint64_t> l1_;
  bool zeroBit_;  // version 3 marks clusters that read as zeros
  // The L2 tables read last, most recent first; a table covers clusterBytes²/8 bytes of the disk.
  std::list<std::pair<std::size_t, std::vector<std::uint64_t>>> l2Cache_;
};

}  // namespace fse
