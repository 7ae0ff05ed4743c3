// Files written in two pieces (bifragment gap carving): when a validator stops early, the first piece
// ends at a sector boundary before the point where the structure broke, and the rest follows after a gap
// of sectors that belong to something else. Each pair of split and gap (up to a limit) that passes a
// cheap test of the type's next landmark is read as one file and must then validate to its end: PNG and
// ZIP by their CRCs (and ZIP's central directory), JPEG by decoding every Huffman code of every scan.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "carve/carved_file.h"

namespace fse {

// How far after the first piece its continuation is looked for.
inline constexpr std::int64_t kMaxFragmentGap = std::int64_t{4} << 20;
// A joined JPEG: no checksum vouches for the whole file, only the decoder.
inline constexpr int kQualityJoinedByDecoder = 80;

struct FragmentJoin {
  CarveHit hit;            // length: both pieces together
  std::int64_t split = 0;  // where the first piece ends (absolute)
  std::int64_t gap = 0;    // bytes skipped between the pieces
};

struct JoinContext {
  // Unit of splits and gaps (the sector; a file system's clusters are multiples of it).
  std::int64_t unit = 512;
  // Whether a header of some carved type starts at offset: no continuation starts there.
  std::function<bool(std::int64_t offset)> startsFile;
  // The end of the free stretch holding offset, or -1 when offset is not free.
  std::function<std::int64_t(std::int64_t offset)> freeEnd;
};

// Whether the type's breaks can be told and joins proven.
[[nodiscard]] bool CanJoin(std::string_view extension);

// The two pieces of a file of the type starting at start whose first piece lies before limit; nothing
// when no join validates.
[[nodiscard]] std::optional<FragmentJoin> JoinFragments(CarveSource& source, std::string_view extension,
                                                        Validator validate, std::int64_t start, std::int64_t limit,
                                                        std::int64_t maxSize, const JoinContext& context);

// The bytes of source with [split, split + gap) cut out.
[[nodiscard]] CarveSource JoinedSource(CarveSource& source, std::int64_t split, std::int64_t gap);

}  // namespace fse
