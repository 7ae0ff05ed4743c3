#include "ntfs/data_runs.h"

#include <string>

#include "platform/debug_log.h"

namespace fse {
namespace {

// An unsigned little-endian number of size bytes at offset; nothing when it does not fit.
std::optional<std::uint64_t> ReadVarUnsigned(ByteSpan bytes, std::size_t offset, unsigned size) {
  const auto field = SubSpan(bytes, offset, size);
  if (!field) return std::nullopt;
  std::uint64_t value = 0;
  for (unsigned i = 0; i < size; ++i) value |= static_cast<std::uint64_t>((*field)[i]) << (8 * i);
  return value;
}

std::int64_t SignExtend(std::uint64_t value, unsigned size) {
  if (size == 0 || size >= 8) return static_cast<std::int64_t>(value);
  const std::uint64_t sign = 1ULL << (size * 8 - 1);
  return static_cast<std::int64_t>((value ^ sign) - sign);
}

}  // namespace

TDataRunPart DecodeRunList(ByteSpan runList, std::int64_t startVcn, std::int64_t endVcn, std::int64_t totalClusters,
                           TDataRunPool& pool) {
  TDataRunPart part;
  part.FStartVCN = startVcn;
  part.FEndVCN = endVcn;
  part.FFirstRun = static_cast<std::uint32_t>(pool.size());
  const std::int64_t expected = endVcn - startVcn + 1;
  std::int64_t covered = 0;
  std::int64_t prev = 0;
  std::size_t p = 0;
  while (covered < expected) {
    const auto header = ReadLE<std::uint8_t>(runList, p);
    if (!header) {
      DebugLog("data runs: list runs past its attribute");
      break;
    }
    if (*header == 0) break;
    const unsigned lengthSize = *header & 0x0F;
    const unsigned offsetSize = *header >> 4;
    const auto length = ReadVarUnsigned(runList, p + 1, lengthSize);
    const auto delta = ReadVarUnsigned(runList, p + 1 + lengthSize, offsetSize);
    if (lengthSize == 0 || lengthSize > 8 || offsetSize > 8 || !length || !delta ||
        static_cast<std::int64_t>(*length) <= 0) {
      DebugLog("data runs: malformed run header " + std::to_string(*header));
      break;
    }
    TDataRun run;
    run.length = static_cast<std::int64_t>(*length);
    if (offsetSize == 0) {
      run.sparse = 1;
      run.lcn = prev;
    } else {
      const std::int64_t lcn = prev + SignExtend(*delta, offsetSize);
      run.lcn = lcn;
      run.outsideVolume = lcn < 0 || lcn > totalClusters || run.length > totalClusters - lcn || run.lcn != lcn;
      prev = lcn;
    }
    pool.push_back(run);
    covered += run.length;
    p += 1 + lengthSize + offsetSize;
  }
  part.FRunCount = static_cast<std::uint32_t>(pool.size() - part.FFirstRun);
  return part;
}

}  // namespace fse
