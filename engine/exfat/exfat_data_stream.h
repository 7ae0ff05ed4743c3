// The read-only data stream of an exFAT file. A live file's data follows its FAT chain, or lies in one
// run when its set says NoFatChain; a deleted file's data is read from the runs its rating chose.
// Bytes past the valid data length read as zeros, as the file system itself gives them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "exfat/exfat_fat.h"
#include "fsengine/read_stream.h"

namespace fse {

class ExfatEntry;

class ExfatDataStream : public ReadStream {
 public:
  explicit ExfatDataStream(ExfatEntry* entry) : entry_(entry) {}

  [[nodiscard]] std::int64_t Size() const override;

 protected:
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> out) override;

 private:
  // The runs the data lies in, found on first read.
  const std::vector<ExfatRun>& Runs();

  ExfatEntry* entry_;
  std::vector<ExfatRun> runs_;
  bool runsKnown_ = false;
};

}  // namespace fse
