#include "carve/fragment_joiner.h"

#include <zlib.h>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "carve/jpeg_scan.h"

namespace fse {
namespace {

// Bytes of a continuation tested for looking like entropy-coded data before a JPEG join is decoded.
constexpr std::int64_t kEntropyProbeBytes = 2048;
constexpr std::int64_t kCrcPieceBytes = 1 << 16;
// How far before the point where decoding failed a JPEG's first piece may end.
constexpr std::int64_t kJpegSplitReach = 16;
// Joins read to their end per file: another image's entropy-coded data in a gap passes every cheap test.
constexpr int kMaxProofs = 256;

// A few bytes of the joined file, read from the pieces directly (no window of its own).
bool ReadJoined(CarveSource& source, std::int64_t split, std::int64_t gap, std::int64_t offset,
                std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::int64_t at = offset + static_cast<std::int64_t>(i);
    const auto byte = source.Byte(at < split ? at : at + gap);
    if (!byte) return false;
    out[i] = *byte;
  }
  return true;
}

std::optional<std::uint32_t> CrcOf(CarveSource& source, std::int64_t from, std::int64_t to, std::uint32_t crc) {
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::clamp<std::int64_t>(to - from, 0, kCrcPieceBytes)));
  while (from < to) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kCrcPieceBytes, to - from));
    if (!source.Get(from, std::span(piece.data(), count))) return std::nullopt;
    crc = static_cast<std::uint32_t>(crc32(crc, piece.data(), static_cast<uInt>(count)));
    from += static_cast<std::int64_t>(count);
  }
  return crc;
}

class Search {
 public:
  Search(CarveSource& source, std::string_view extension, Validator validate, std::int64_t start, std::int64_t limit,
         std::int64_t maxSize, const JoinContext& context)
      : source_(source),
        extension_(extension),
        validate_(validate),
        start_(start),
        limit_(limit),
        maxSize_(maxSize),
        context_(context) {}

  std::optional<FragmentJoin> Png();
  std::optional<FragmentJoin> Zip();
  std::optional<FragmentJoin> Jpeg();

 private:
  // Split points (unit steps from the start) in [from, to], the first piece never empty.
  [[nodiscard]] std::vector<std::int64_t> Splits(std::int64_t from, std::int64_t to) const;
  // Gaps in unit steps up to the limit, while the continuation lies inside the source.
  template <typename Try>
  std::optional<FragmentJoin> ForEachGap(std::int64_t lastSplit, Try attempt);
  // The join read as one file validates to its end, and its second piece lies in free space.
  std::optional<FragmentJoin> Prove(std::int64_t split, std::int64_t gap);
  std::optional<FragmentJoin> PngCrcBreak(std::int64_t chunk, std::int64_t dataEnd);
  std::optional<FragmentJoin> HeaderBreak(std::int64_t at, std::int64_t headerBytes,
                                          bool (*plausible)(std::span<const std::uint8_t>));
  [[nodiscard]] bool EntropyLike(std::int64_t offset);
  [[nodiscard]] bool ProbeEntropy(std::int64_t offset);
  [[nodiscard]] bool ForeignToScan(std::int64_t offset);

  CarveSource& source_;
  std::string_view extension_;
  Validator validate_;
  std::int64_t start_;
  std::int64_t limit_;
  std::int64_t maxSize_;
  const JoinContext& context_;
  int proofs_ = 0;
  std::unordered_map<std::int64_t, bool> entropyLike_;  // continuations recur across splits and gaps
};

std::vector<std::int64_t> Search::Splits(std::int64_t from, std::int64_t to) const {
  std::vector<std::int64_t> splits;
  const std::int64_t unit = context_.unit;
  std::int64_t split = start_ + std::max<std::int64_t>(1, (from - start_ + unit - 1) / unit) * unit;
  for (; split <= std::min(to, limit_); split += unit) splits.push_back(split);
  return splits;
}

template <typename Try>
std::optional<FragmentJoin> Search::ForEachGap(std::int64_t lastSplit, Try attempt) {
  for (std::int64_t gap = context_.unit;
       gap <= kMaxFragmentGap && lastSplit + gap < source_.Size() && proofs_ < kMaxProofs; gap += context_.unit) {
    if (auto join = attempt(gap)) return join;
  }
  return std::nullopt;
}

std::optional<FragmentJoin> Search::Prove(std::int64_t split, std::int64_t gap) {
  const std::int64_t continuation = split + gap;
  if (proofs_ >= kMaxProofs || (context_.startsFile && context_.startsFile(continuation))) return std::nullopt;
  ++proofs_;
  CarveSource joined = JoinedSource(source_, split, gap);
  const auto hit = validate_(joined, start_, std::min(start_ + maxSize_, joined.Size()));
  if (!hit || start_ + hit->length <= split) return std::nullopt;
  const std::int64_t end = start_ + hit->length + gap;
  if (context_.freeEnd && context_.freeEnd(continuation) < end) return std::nullopt;
  FragmentJoin join{*hit, split, gap};
  if (extension_ == "jpg") {
    const JpegScanResult decoded = DecodeJpegScans(joined, start_, start_ + hit->length);
    if (decoded.end < 0) return std::nullopt;
    join.hit.quality = std::min(join.hit.quality, kQualityJoinedByDecoder);
  }
  return join;
}

bool PlausibleChunk(std::span<const std::uint8_t> header) {
  if ((header[0] & 0x80) != 0) return false;
  return std::all_of(header.begin() + 4, header.begin() + 8,
                     [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

bool PlausibleZipHeader(std::span<const std::uint8_t> header) {
  return header[0] == 'P' && header[1] == 'K' &&
         ((header[2] == 3 && header[3] == 4) || (header[2] == 1 && header[3] == 2));
}

// A header that should start at `at` is garbage: the first piece ends inside it (or right before it).
std::optional<FragmentJoin> Search::HeaderBreak(std::int64_t at, std::int64_t headerBytes,
                                                bool (*plausible)(std::span<const std::uint8_t>)) {
  const auto splits = Splits(at, at + headerBytes - 1);
  if (splits.empty()) return std::nullopt;
  return ForEachGap(splits.back(), [&](std::int64_t gap) -> std::optional<FragmentJoin> {
    for (const std::int64_t split : splits) {
      std::array<std::uint8_t, 8> header{};
      if (!ReadJoined(source_, split, gap, at, header) || !plausible(header)) continue;
      if (auto join = Prove(split, gap)) return join;
    }
    return std::nullopt;
  });
}

// A chunk's CRC failed: the first piece ends inside its data. For each gap whose next chunk header
// looks right, the CRC of every split is put together from the CRCs of the two parts.
std::optional<FragmentJoin> Search::PngCrcBreak(std::int64_t chunk, std::int64_t dataEnd) {
  const auto splits = Splits(chunk + 9, dataEnd);
  if (splits.empty()) return std::nullopt;
  std::vector<std::uint32_t> prefix;
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, nullptr, 0));
  std::int64_t at = chunk + 4;
  for (const std::int64_t split : splits) {
    const auto next = CrcOf(source_, at, split, crc);
    if (!next) return std::nullopt;
    crc = *next;
    at = split;
    prefix.push_back(crc);
  }
  return ForEachGap(splits.back(), [&](std::int64_t gap) -> std::optional<FragmentJoin> {
    std::array<std::uint8_t, 8> header{};
    const auto stored = source_.Be(dataEnd + gap, 4);
    if (!stored || !source_.Get(dataEnd + gap + 4, header) || !PlausibleChunk(header)) return std::nullopt;
    auto suffix = CrcOf(source_, splits.back() + gap, dataEnd + gap, 0);
    std::int64_t suffixLength = dataEnd - splits.back();
    for (std::size_t i = splits.size(); i-- > 0 && suffix;) {
      if (i + 1 < splits.size()) {
        const auto piece = CrcOf(source_, splits[i] + gap, splits[i + 1] + gap, 0);
        if (!piece) return std::nullopt;
        suffix = static_cast<std::uint32_t>(crc32_combine(*piece, *suffix, suffixLength));
        suffixLength += splits[i + 1] - splits[i];
      }
      if (crc32_combine(prefix[i], *suffix, suffixLength) == *stored) {
        if (auto join = Prove(splits[i], gap)) return join;
      }
    }
    return std::nullopt;
  });
}

std::optional<FragmentJoin> Search::Png() {
  std::int64_t position = start_ + 8;
  while (position + 12 <= limit_) {
    std::array<std::uint8_t, 8> header{};
    if (!source_.Get(position, header) || !PlausibleChunk(header)) return HeaderBreak(position, 8, PlausibleChunk);
    const auto length = static_cast<std::int64_t>(*source_.Be(position, 4));
    const std::int64_t dataEnd = position + 8 + length;
    const auto crc = dataEnd + 4 <= limit_ ? CrcOf(source_, position + 4, dataEnd, 0) : std::nullopt;
    if (!crc || source_.Be(dataEnd, 4) != *crc) return PngCrcBreak(position, dataEnd);
    if (std::string_view(reinterpret_cast<const char*>(header.data()) + 4, 4) == "IEND") return std::nullopt;
    position = dataEnd + 4;
  }
  return HeaderBreak(position, 8, PlausibleChunk);
}

struct ZipMember {
  std::int64_t header = 0;
  std::int64_t data = 0;
  std::int64_t next = 0;
  std::uint64_t method = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};

std::optional<ZipMember> ReadMember(CarveSource& source, std::int64_t header) {
  const auto flags = source.Le(header + 6, 2);
  const auto method = source.Le(header + 8, 2);
  const auto crc = source.Le(header + 14, 4);
  const auto compressed = source.Le(header + 18, 4);
  const auto size = source.Le(header + 22, 4);
  const auto name = source.Le(header + 26, 2);
  const auto extra = source.Le(header + 28, 2);
  // Sizes in a data descriptor (or ZIP64's) do not tell where the next member starts.
  if (!flags || !method || !crc || !compressed || !size || !name || !extra || (*flags & 8) != 0 ||
      *compressed == 0xFFFFFFFF || *size == 0xFFFFFFFF)
    return std::nullopt;
  ZipMember member{header, header + 30 + static_cast<std::int64_t>(*name + *extra),
                   0,      *method,
                   *size,  static_cast<std::uint32_t>(*crc)};
  member.next = member.data + static_cast<std::int64_t>(*compressed);
  return member;
}

// Whether the member's data (stored or deflated) has the CRC its header names.
bool MemberIntact(CarveSource& source, const ZipMember& member) {
  if (member.method == 0) return CrcOf(source, member.data, member.next, 0) == member.crc;
  if (member.method != 8) return true;
  std::vector<std::uint8_t> in(
      static_cast<std::size_t>(std::clamp<std::int64_t>(member.next - member.data, 1, kCrcPieceBytes)));
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kCrcPieceBytes));
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  uLong crc = crc32(0L, nullptr, 0);
  int result = Z_OK;
  for (std::int64_t at = member.data; at < member.next && result == Z_OK;) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kCrcPieceBytes, member.next - at));
    if (!source.Get(at, std::span(in.data(), count))) break;
    at += static_cast<std::int64_t>(count);
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(count);
    while (stream.avail_in > 0 && result == Z_OK) {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      result = inflate(&stream, Z_NO_FLUSH);
      crc = crc32(crc, out.data(), static_cast<uInt>(out.size() - stream.avail_out));
      if (stream.total_out > member.size) result = Z_DATA_ERROR;
    }
  }
  const bool intact = result == Z_STREAM_END && stream.total_out == member.size && crc == member.crc;
  inflateEnd(&stream);
  return intact;
}

std::optional<FragmentJoin> Search::Zip() {
  std::int64_t position = start_;
  while (position + 30 <= limit_) {
    std::array<std::uint8_t, 8> header{};
    if (!source_.Get(position, header) || !PlausibleZipHeader(header))
      return HeaderBreak(position, 30, PlausibleZipHeader);
    if (header[2] == 1) return std::nullopt;  // the members are whole: a break in the directory is not joined
    const auto member = ReadMember(source_, position);
    if (!member) return std::nullopt;
    if (member->next + 4 <= limit_ && MemberIntact(source_, *member)) {
      position = member->next;
      continue;
    }
    // The first piece ends inside this member: the next header must follow the gap.
    const auto splits = Splits(member->data + 1, member->next);
    if (splits.empty()) return std::nullopt;
    return ForEachGap(splits.back(), [&](std::int64_t gap) -> std::optional<FragmentJoin> {
      std::array<std::uint8_t, 8> next{};
      if (!source_.Get(member->next + gap, next) || !PlausibleZipHeader(next)) return std::nullopt;
      for (const std::int64_t split : splits) {
        CarveSource joined = JoinedSource(source_, split, gap);
        if (!MemberIntact(joined, *member)) continue;
        if (auto join = Prove(split, gap)) return join;
      }
      return std::nullopt;
    });
  }
  return HeaderBreak(position, 30, PlausibleZipHeader);
}

// Entropy-coded data: every 0xFF stuffed or a restart marker, up to a marker that may follow a scan;
// not a stretch of one repeated byte (never-written sectors).
bool Search::EntropyLike(std::int64_t offset) {
  const auto known = entropyLike_.find(offset);
  if (known != entropyLike_.end()) return known->second;
  return entropyLike_[offset] = ProbeEntropy(offset);
}

bool Search::ProbeEntropy(std::int64_t offset) {
  const std::int64_t available = std::min(kEntropyProbeBytes + 1, source_.Size() - offset);
  if (available < 64) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(available));
  if (!source_.Get(offset, bytes)) return false;
  const std::size_t got = bytes.size();
  if (std::all_of(bytes.begin(), bytes.begin() + 64, [&](std::uint8_t b) { return b == bytes[0]; })) return false;
  for (std::size_t i = 0; i + 1 < got; ++i) {
    if (bytes[i] != 0xFF) continue;
    const std::uint8_t next = bytes[i + 1];
    if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) continue;
    return next == 0xD9 || next == 0xC4 || next == 0xDA || next == 0xDD;
  }
  return true;
}

// A sector that cannot be entropy-coded data: one repeated byte (never written), or a 0xFF that is
// neither stuffed nor a marker a scan may end with.
bool Search::ForeignToScan(std::int64_t offset) {
  std::array<std::uint8_t, 512> bytes{};
  const auto count = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), source_.Size() - offset));
  if (count < 2 || !source_.Get(offset, std::span(bytes.data(), count))) return true;
  if (std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count),
                  [&](std::uint8_t b) { return b == bytes[0]; }))
    return true;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (bytes[i] != 0xFF) continue;
    const std::uint8_t next = bytes[i + 1];
    if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) continue;
    return !(next == 0xD9 || next == 0xC4 || next == 0xDA || next == 0xDB || next == 0xDD);
  }
  return false;
}

std::optional<FragmentJoin> Search::Jpeg() {
  const JpegScanResult whole = DecodeJpegScans(source_, start_, limit_);
  if (whole.end >= 0 || !whole.decodable || whole.failedAt <= start_) return std::nullopt;
  auto search = [&](std::vector<std::int64_t> splits) -> std::optional<FragmentJoin> {
    if (splits.empty()) return std::nullopt;
    std::reverse(splits.begin(), splits.end());  // the latest split first: decoding fails soon after a break
    return ForEachGap(splits.front(), [&](std::int64_t gap) -> std::optional<FragmentJoin> {
      for (const std::int64_t split : splits) {
        if (!EntropyLike(split + gap)) continue;
        if (auto join = Prove(split, gap)) return join;
      }
      return std::nullopt;
    });
  };
  // Decoding may run on through a gap of zeros or of another image's data before it fails: the first
  // sector that cannot be entropy-coded data marks the break better, and is tried first.
  if (whole.scanData > start_) {
    for (const std::int64_t sector : Splits(whole.scanData, whole.failedAt)) {
      if (!ForeignToScan(sector)) continue;
      if (auto join = search(Splits(sector - 2 * context_.unit, sector))) return join;
      break;
    }
  }
  return search(Splits(whole.failedAt - kJpegSplitReach * context_.unit, whole.failedAt));
}

}  // namespace

bool CanJoin(std::string_view extension) {
  return extension == "jpg" || extension == "png" || extension == "zip";
}

std::optional<FragmentJoin> JoinFragments(CarveSource& source, std::string_view extension, Validator validate,
                                          std::int64_t start, std::int64_t limit, std::int64_t maxSize,
                                          const JoinContext& context) {
  if (context.unit <= 0) return std::nullopt;
  Search search(source, extension, validate, start, std::min(limit, source.Size()), maxSize, context);
  if (extension == "jpg") return search.Jpeg();
  if (extension == "png") return search.Png();
  if (extension == "zip") return search.Zip();
  return std::nullopt;
}

CarveSource JoinedSource(CarveSource& source, std::int64_t split, std::int64_t gap) {
  return CarveSource(
      [&source, split, gap](std::int64_t offset, std::span<std::uint8_t> out) -> std::size_t {
        std::size_t done = 0;
        if (offset < split) {
          const auto first =
              static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), split - offset));
          done = source.ReadDirect(offset, out.first(first));
          if (done < first) return done;
        }
        if (done < out.size())
          done += source.ReadDirect(offset + static_cast<std::int64_t>(done) + gap, out.subspan(done));
        return done;
      },
      source.Size() - gap);
}

}  // namespace fse
