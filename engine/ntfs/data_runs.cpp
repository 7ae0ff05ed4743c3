#include "ntfs/data_runs.h"

#include <algorithm>
#include <string>

#include "platform/debug_log.h"

namespace fse {
namespace {

// A run starts with one byte: the width of its length field (low nibble) and of its cluster offset (high).
constexpr std::size_t kRunHeaderSize = 1;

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
                           DataRunPool& pool, bool& damaged) {
  TDataRunPart part;
  part.firstRun = static_cast<std::uint32_t>(pool.size());
  if (startVcn < 0 || startVcn > kMaxVcn || endVcn < startVcn - 1) {
    damaged = true;
    part.FStartVCN = std::clamp<std::int64_t>(startVcn, 0, kMaxVcn);
    part.FEndVCN = part.FStartVCN - 1;
    return part;
  }
  if (endVcn > kMaxVcn) {
    damaged = true;
    endVcn = kMaxVcn;
  }
  part.FStartVCN = startVcn;
  part.FEndVCN = endVcn;
  const std::int64_t expected = endVcn - startVcn + 1;
  std::int64_t covered = 0;
  std::int64_t prev = 0;
  std::size_t p = 0;
  while (covered < expected) {
    const auto header = ReadLE<std::uint8_t>(runList, p);
    if (!header || *header == 0) {
      damaged = true;
      DebugLog("data runs: the list ends before its VCN range is covered");
      break;
    }
    const unsigned lengthSize = *header & 0x0F;
    const unsigned offsetSize = *header >> 4;
    // Fields wider than 8 bytes are not read at all.
    const bool sizesFit = lengthSize != 0 && lengthSize <= 8 && offsetSize <= 8;
    const auto length = sizesFit ? ReadVarUnsigned(runList, p + kRunHeaderSize, lengthSize) : std::nullopt;
    const auto delta = sizesFit ? ReadVarUnsigned(runList, p + kRunHeaderSize + lengthSize, offsetSize) : std::nullopt;
    std::int64_t lcn = prev;
    if (!length || !delta || *length == 0 || *length > static_cast<std::uint64_t>(kMaxVcn) + 1 ||
        (offsetSize != 0 && __builtin_add_overflow(prev, SignExtend(*delta, offsetSize), &lcn))) {
      damaged = true;
      DebugLog("data runs: malformed run header " + std::to_string(*header));
      break;
    }
    DataRun run;
    // A run past the extent's range would give the stream clusters it does not have.
    run.length = std::min(static_cast<std::int64_t>(*length), expected - covered);
    damaged = damaged || run.length != static_cast<std::int64_t>(*length);
    if (offsetSize == 0) {
      run.sparse = 1;
      run.lcn = prev;
    } else {
      run.outsideVolume = lcn < 0 || lcn > totalClusters || run.length > totalClusters - lcn;
      run.lcn = lcn;
      if (run.lcn != lcn) run.lcn = 0;  // too far out for the field; never read anyway
      damaged = damaged || run.outsideVolume;
      prev = lcn;
    }
    pool.push_back(run);
    covered += run.length;
    p += kRunHeaderSize + lengthSize + offsetSize;
  }
  part.runCount = static_cast<std::uint32_t>(pool.size() - part.firstRun);
  return part;
}

}  // namespace fse
