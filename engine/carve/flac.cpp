// FLAC: "fLaC", the metadata blocks (STREAMINFO first), then the audio frames. A frame's header has its
// own CRC-8; its subframes are walked bit by bit (constant, verbatim, fixed and LPC predictors with their
// Rice-coded residuals) to the frame's exact end, where the CRC-16 of the whole frame follows. The file
// ends when the frames hold STREAMINFO's total samples, or, when that total is not known, after the last
// frame that checks out.
#include <array>
#include <bit>
#include <vector>

#include "carve/validators.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

// Decides where a FLAC file ends by parsing it rather than searching for a trailer. ValidateFlac
// walks the metadata blocks, keeping the STREAMINFO that ReadStreamInfo decoded, then calls
// FrameLength once per frame. FrameLength builds a fresh BitReader at each frame and uses
// ReadFrameHeader, SkipSubframe and SkipResidual to step over every field without decoding audio.
// BitReader is the only state these helpers share: each read moves its byte and bit position, so
// the calls must come in stream order. kChunkBytes is how much the reader fetches from the source
// at a time.
constexpr std::size_t kChunkBytes = 1 << 16;
// A frame holds at most 65535 samples of 8 channels of 32 bits (with headers and residual escapes).
constexpr std::int64_t kMaxFrameBytes = 3 << 20;

// ReadStreamInfo fills these from the 34-byte STREAMINFO body; after that check, only channels,
// bitsPerSample and totalSamples are used, to match frame headers and to stop the frame walk.
struct StreamInfo {
  int minBlock = 0;
  int maxBlock = 0;
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::uint64_t totalSamples = 0;  // 0: not known
};

// Bits in order from a position of the source, read in chunks; every read past limit fails.
class BitReader {
 public:
  // The reader starts byte-aligned at position, and limit is exclusive, so FrameLength's cap also
  // bounds how far a damaged frame can move the reader.
  BitReader(CarveSource& source, std::int64_t position, std::int64_t limit)
      : source_(source), byte_(position), limit_(limit) {}

  [[nodiscard]] std::int64_t BytePosition() const { return byte_; }
  [[nodiscard]] bool Aligned() const { return bit_ == 0; }
  void Align() {
    if (bit_ != 0) {
      bit_ = 0;
      ++byte_;
    }
  }

  // Takes at most the rest of the current byte each pass, most significant bits first; e.g. with
  // bit_ 5 and count 6 it takes 3 bits, then 3 from the next byte, and a count of 0 yields 0
  // without reading.
  std::optional<std::uint32_t> Bits(int count) {
    std::uint32_t value = 0;
    while (count > 0) {
      const auto byte = Current();
      if (!byte) return std::nullopt;
      const int take = std::min(count, 8 - bit_);
      const auto piece = static_cast<std::uint32_t>((*byte >> (8 - bit_ - take)) & ((1u << take) - 1));
      value = value << take | piece;
      Advance(take);
      count -= take;
    }
    return value;
  }

  // The number of zero bits before the next one bit (which is read too).
  std::optional<std::uint32_t> Unary() {
    std::uint32_t zeros = 0;
    while (true) {
      const auto byte = Current();
      if (!byte) return std::nullopt;
      // Shifting out the bits already read leaves the unread ones at the top, so countl_zero finds
      // the next one bit within this byte.
      const auto rest = static_cast<std::uint8_t>(static_cast<std::uint8_t>(*byte << bit_));
      if (rest == 0) {
        zeros += static_cast<std::uint32_t>(8 - bit_);
        Advance(8 - bit_);
        // Fails once more than 2^24 zero bits (2 MiB of zero bytes) have been counted.
        if (zeros > (1u << 24)) return std::nullopt;
        continue;
      }
      const int lead = std::countl_zero(rest);
      zeros += static_cast<std::uint32_t>(lead);
      Advance(lead + 1);
      return zeros;
    }
  }

 private:
  // Refills the cache only when byte_ leaves it, fetching up to kChunkBytes but never past limit_;
  // a failed Get empties the cache, so the next call fetches again.
  std::optional<std::uint8_t> Current() {
    if (byte_ >= limit_) return std::nullopt;
    if (byte_ < chunkStart_ || byte_ >= chunkStart_ + static_cast<std::int64_t>(chunk_.size())) {
      const auto length = static_cast<std::size_t>(std::min<std::int64_t>(kChunkBytes, limit_ - byte_));
      chunk_.resize(length);
      if (!source_.Get(byte_, chunk_)) {
        chunk_.clear();
        return std::nullopt;
      }
      chunkStart_ = byte_;
    }
    return chunk_[static_cast<std::size_t>(byte_ - chunkStart_)];
  }
  // Carries whole bytes into byte_; e.g. bit_ 6 advanced by 5 gives bit_ 3 and byte_ one further.
  void Advance(int bits) {
    bit_ += bits;
    byte_ += bit_ / 8;
    bit_ %= 8;
  }

  CarveSource& source_;
  std::int64_t byte_;
  // Next bit within byte_, 0 being the most significant.
  int bit_ = 0;
  std::int64_t limit_;
  std::vector<std::uint8_t> chunk_;
  std::int64_t chunkStart_ = 0;
};

// Bitwise CRC-8 with polynomial 0x07, starting at 0 and not reflected, as FLAC frame headers use.
std::uint8_t Crc8(std::span<const std::uint8_t> bytes) {
  std::uint8_t crc = 0;
  for (const std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

// Table-driven CRC-16 with polynomial 0x8005, starting at 0 and not reflected; the table is built
// once, on first use.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
  static const auto table = [] {
    std::array<std::uint16_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 8;
      for (int k = 0; k < 8; ++k) r = (r & 0x8000) != 0 ? (r << 1) ^ 0x8005 : r << 1;
      t[i] = static_cast<std::uint16_t>(r);
    }
    return t;
  }();
  std::uint16_t crc = 0;
  for (const std::uint8_t b : bytes) crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ b) & 0xFF]);
  return crc;
}

// Bytes 4 to 9 (frame sizes) are skipped, and the rate, channels, depth and 36-bit total are
// packed across bytes 10 to 17; e.g. b[12] 0x42 and b[13] 0xF0 give 2 channels of 16 bits.
std::optional<StreamInfo> ReadStreamInfo(CarveSource& source, std::int64_t at) {
  std::array<std::uint8_t, 34> b{};
  if (!source.Get(at, b)) return std::nullopt;
  StreamInfo info;
  info.minBlock = b[0] << 8 | b[1];
  info.maxBlock = b[2] << 8 | b[3];
  info.sampleRate = b[10] << 12 | b[11] << 4 | b[12] >> 4;
  info.channels = ((b[12] >> 1) & 7) + 1;
  info.bitsPerSample = ((b[12] & 1) << 4 | b[13] >> 4) + 1;
  info.totalSamples = static_cast<std::uint64_t>(b[13] & 0x0F) << 32 | static_cast<std::uint64_t>(b[14]) << 24 |
                      static_cast<std::uint64_t>(b[15]) << 16 | static_cast<std::uint64_t>(b[16]) << 8 | b[17];
  if (info.minBlock < 16 || info.maxBlock < info.minBlock || info.sampleRate == 0 || info.bitsPerSample < 4)
    return std::nullopt;
  return info;
}

// TITLE= of a Vorbis comment block (little-endian lengths), empty when there is none.
std::u16string CommentTitle(CarveSource& source, std::int64_t at, std::int64_t end) {
  const auto vendor = source.Le(at, 4);
  if (!vendor) return {};
  std::int64_t position = at + 4 + static_cast<std::int64_t>(*vendor);
  const auto count = source.Le(position, 4);
  position += 4;
  for (std::uint64_t i = 0; count && i < *count && position + 4 <= end; ++i) {
    const auto length = source.Le(position, 4);
    // A length running past end abandons the whole search with no title, rather than stepping on.
    if (!length || *length > static_cast<std::uint64_t>(end - position - 4)) return {};
    // Only comments of 7 to 511 bytes are read and checked for the prefix in either case; the
    // others are stepped over.
    if (*length > 6 && *length < 512) {
      std::string comment(static_cast<std::size_t>(*length), '\0');
      if (source.Get(position + 4, std::span(reinterpret_cast<std::uint8_t*>(comment.data()), comment.size())) &&
          (comment.starts_with("TITLE=") || comment.starts_with("title=")))
        return ToUtf16(comment.substr(6));
    }
    position += 4 + static_cast<std::int64_t>(*length);
  }
  return {};
}

// FrameLength uses blockSize, bitsPerSample and channelAssignment to skip the subframes;
// ValidateFlac checks variable and number for order.
struct FrameHeader {
  int blockSize = 0;
  int bitsPerSample = 0;
  int channelAssignment = 0;
  bool variable = false;
  std::uint64_t number = 0;  // frame number (fixed block size) or first sample (variable)
};

// The frame header at the reader's position (sync code to CRC-8) against the stream's parameters.
std::optional<FrameHeader> ReadFrameHeader(BitReader& bits, CarveSource& source, const StreamInfo& info) {
  const std::int64_t start = bits.BytePosition();
  const auto sync = bits.Bits(15);
  const auto variable = bits.Bits(1);
  const auto sizeCode = bits.Bits(4);
  const auto rateCode = bits.Bits(4);
  const auto channelCode = bits.Bits(4);
  const auto depthCode = bits.Bits(3);
  const auto reserved = bits.Bits(1);
  // 0x7FFC is the 15-bit sync code; block size code 0, rate code 15, channel codes above 10 and
  // depth code 3 are invalid or reserved in FLAC.
  if (!reserved || *sync != 0x7FFC || *reserved != 0 || *sizeCode == 0 || *rateCode == 15 || *channelCode > 10 ||
      *depthCode == 3)
    return std::nullopt;
  FrameHeader header;
  header.variable = *variable != 0;
  header.channelAssignment = static_cast<int>(*channelCode);
  // Codes 0 to 7 give that many channels minus one; 8 to 10 are the stereo decorrelation modes,
  // two channels each.
  const int channels = *channelCode < 8 ? static_cast<int>(*channelCode) + 1 : 2;
  static constexpr std::array<int, 8> kDepths{0, 8, 12, 0, 16, 20, 24, 32};
  // Depth code 0 defers to STREAMINFO; a frame whose channels or depth differ is taken as not
  // belonging to this stream.
  header.bitsPerSample = *depthCode == 0 ? info.bitsPerSample : kDepths[*depthCode];
  if (channels != info.channels || header.bitsPerSample != info.bitsPerSample) return std::nullopt;
  // The coded number: UTF-8 style, up to 7 bytes.
  const auto first = bits.Bits(8);
  if (!first) return std::nullopt;
  int more = 0;
  std::uint64_t number = *first;
  // A lead byte with n leading ones is followed by n-1 bytes of 6 bits each; e.g. 0xC3 0x81 gives
  // more 1, then 0x03 << 6 | 0x01 = 193.
  if (*first >= 0x80) {
    more = std::countl_one(static_cast<std::uint8_t>(*first)) - 1;
    if (more < 1 || more > 6) return std::nullopt;
    number = *first & (0x3Fu >> more);
  }
  for (int i = 0; i < more; ++i) {
    const auto next = bits.Bits(8);
    if (!next || (*next & 0xC0) != 0x80) return std::nullopt;
    number = number << 6 | (*next & 0x3F);
  }
  header.number = number;
  // Codes 6 and 7 read the size minus one from 8 or 16 extra bits; 1 is 192, 2 to 5 double 576
  // (code 3: 1152), 8 to 15 double 256 (code 12: 4096).
  if (*sizeCode == 6 || *sizeCode == 7) {
    const auto size = bits.Bits(*sizeCode == 6 ? 8 : 16);
    if (!size) return std::nullopt;
    header.blockSize = static_cast<int>(*size) + 1;
  } else {
    header.blockSize = *sizeCode == 1 ? 192 : *sizeCode < 6 ? 576 << (*sizeCode - 2) : 256 << (*sizeCode - 8);
  }
  // Rate codes 12 to 14 carry the rate in 8 or 16 extra bits, which are only stepped over.
  if (*rateCode >= 12 && !bits.Bits(*rateCode == 12 ? 8 : 16)) return std::nullopt;
  // Every header field adds up to whole bytes, so the bytes read so far are exactly the header
  // before its CRC-8; they are fetched again from the source for Crc8.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bits.BytePosition() - start));
  const auto crc = bits.Bits(8);
  if (!crc || !source.Get(start, bytes) || Crc8(bytes) != *crc) return std::nullopt;
  return header;
}

// The residual of a predicted subframe: partitions of Rice codes (or escaped raw samples).
bool SkipResidual(BitReader& bits, int blockSize, int order) {
  const auto method = bits.Bits(2);
  const auto partitionOrder = bits.Bits(4);
  if (!partitionOrder || *method > 1) return false;
  // Method 0 uses 4-bit Rice parameters and method 1 5-bit ones; an all-ones parameter is the
  // escape.
  const int parameterBits = *method == 0 ? 4 : 5;
  const std::uint32_t escape = (1u << parameterBits) - 1;
  const int partitions = 1 << *partitionOrder;
  // E.g. block 4096, partition order 4 and predictor order 8 give 16 partitions of 256 residuals,
  // the first holding 248 because the warm-up samples come before it.
  if (blockSize % partitions != 0 || blockSize / partitions < order) return false;
  for (int p = 0; p < partitions; ++p) {
    const int samples = blockSize / partitions - (p == 0 ? order : 0);
    const auto parameter = bits.Bits(parameterBits);
    if (!parameter) return false;
    // Escaped partitions hold raw residuals of a 5-bit width, which may be 0, each then taking no
    // bits.
    if (*parameter == escape) {
      const auto raw = bits.Bits(5);
      if (!raw) return false;
      for (int i = 0; i < samples; ++i) {
        if (!bits.Bits(static_cast<int>(*raw))) return false;
      }
      continue;
    }
    for (int i = 0; i < samples; ++i) {
      // Each Rice residual is a unary quotient followed by parameter low bits; values are stepped
      // over, never decoded.
      if (!bits.Unary() || !bits.Bits(static_cast<int>(*parameter))) return false;
    }
  }
  return true;
}

bool SkipSamples(BitReader& bits, int count, int depth) {
  for (int i = 0; i < count; ++i) {
    if (!bits.Bits(depth)) return false;
  }
  return true;
}

bool SkipSubframe(BitReader& bits, int blockSize, int depth) {
  const auto pad = bits.Bits(1);
  const auto type = bits.Bits(6);
  const auto wastedFlag = bits.Bits(1);
  if (!wastedFlag || *pad != 0) return false;
  // The wasted-bit count minus one is unary coded and lowers the depth; e.g. depth 16 with a unary
  // 2 leaves 13 bits per sample.
  if (*wastedFlag != 0) {
    const auto wasted = bits.Unary();
    if (!wasted) return false;
    depth -= static_cast<int>(*wasted) + 1;
  }
  // Depth 33 arises for the side channel of 32-bit audio, which FrameLength widens by one bit.
  if (depth < 1 || depth > 33) return false;
  // Types: 0 constant (one sample), 1 verbatim (one per block entry), 8 to 12 fixed predictors of
  // order 0 to 4, 32 to 63 LPC of order 1 to 32; 2 to 7 and 13 to 31 fail.
  if (*type == 0) return SkipSamples(bits, 1, depth);
  if (*type == 1) return SkipSamples(bits, blockSize, depth);
  if (*type >= 8 && *type <= 12) {
    const int order = static_cast<int>(*type) - 8;
    return SkipSamples(bits, order, depth) && SkipResidual(bits, blockSize, order);
  }
  if (*type < 32) return false;
  const int order = static_cast<int>(*type) - 31;
  if (!SkipSamples(bits, order, depth)) return false;
  // After the LPC warm-up samples come the coefficient precision minus one (15 is invalid), a
  // 5-bit shift and order coefficients of that precision.
  const auto precision = bits.Bits(4);
  const auto shift = bits.Bits(5);
  if (!shift || *precision == 15) return false;
  return SkipSamples(bits, order, static_cast<int>(*precision) + 1) && SkipResidual(bits, blockSize, order);
}

// The length of the frame at position, checked by its CRC-16; 0 when it is none.
std::int64_t FrameLength(CarveSource& source, std::int64_t position, std::int64_t limit, const StreamInfo& info,
                         FrameHeader& header) {
  // Capping the reader at kMaxFrameBytes past position bounds how much a frame that never checks
  // out can cost.
  BitReader bits(source, position, std::min(limit, position + kMaxFrameBytes));
  const auto read = ReadFrameHeader(bits, source, info);
  if (!read) return 0;
  header = *read;
  for (int channel = 0; channel < info.channels; ++channel) {
    // The side channel of a stereo decorrelation has one bit more.
    const bool side = (header.channelAssignment == 8 && channel == 1) ||
                      (header.channelAssignment == 9 && channel == 0) ||
                      (header.channelAssignment == 10 && channel == 1);
    if (!SkipSubframe(bits, header.blockSize, header.bitsPerSample + (side ? 1 : 0))) return 0;
  }
  // The padding bits up to a byte boundary are stepped over, not checked.
  bits.Align();
  const auto crc = bits.Bits(16);
  if (!crc) return 0;
  // The CRC-16 covers the frame from its sync code up to, but not including, the CRC itself, hence
  // length - 2 bytes read again from position.
  const std::int64_t length = bits.BytePosition() - position;
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(length - 2));
  if (!source.Get(position, frame) || Crc16(frame) != *crc) return 0;
  return length;
}

}  // namespace

std::optional<CarveHit> ValidateFlac(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "fLaC")) return std::nullopt;
  const auto firstHeader = source.Byte(start + 4);
  const auto firstLength = source.Be(start + 5, 3);
  // The first block must be STREAMINFO (type 0, with or without the last-block flag) and exactly
  // 34 bytes long.
  if (!firstHeader || (*firstHeader & 0x7F) != 0 || firstLength != 34) return std::nullopt;
  const auto info = ReadStreamInfo(source, start + 8);
  if (!info) return std::nullopt;
  CarveHit hit;
  // The walk starts again at the first block, so type 0 anywhere else rejects the file; it stops
  // after the block whose top bit marks it last, leaving position at the first frame.
  std::int64_t position = start + 4;
  for (bool last = false; !last;) {
    const auto blockHeader = source.Byte(position);
    const auto length = source.Be(position + 1, 3);
    if (!blockHeader || !length) return std::nullopt;
    const int type = *blockHeader & 0x7F;
    if (type > 6 || (type == 0 && position != start + 4)) return std::nullopt;
    const std::int64_t end = position + 4 + static_cast<std::int64_t>(*length);
    if (end > limit) return std::nullopt;
    // The first Vorbis comment block (type 4) that yields a title supplies it.
    if (type == 4 && hit.title.empty()) hit.title = CommentTitle(source, position + 4, end);
    last = (*blockHeader & 0x80) != 0;
    position = end;
  }
  std::uint64_t samples = 0;
  std::uint64_t frames = 0;
  bool variable = false;
  while (info->totalSamples == 0 || samples < info->totalSamples) {
    FrameHeader header;
    const std::int64_t length = FrameLength(source, position, limit, *info, header);
    if (length == 0) break;
    // The first frame fixes whether the stream numbers its frames (fixed block size) or its
    // samples (variable).
    if (frames == 0) variable = header.variable;
    // Frames number themselves: a frame of another stream, or one out of order, ends the walk.
    if (header.variable != variable || header.number != (variable ? samples : frames)) break;
    // Counts are updated after the check, so with 4096-sample frames the third must carry 2 if
    // fixed or 8192 if variable.
    samples += static_cast<std::uint64_t>(header.blockSize);
    ++frames;
    position += length;
  }
  if (frames == 0) return std::nullopt;
  // Without a total, the end is the last frame that checked out; a matching total keeps the
  // quality the hit started with.
  if (info->totalSamples == 0) {
    hit.quality = kQualitySizeField;
  } else if (samples != info->totalSamples) {
    // Frames are missing (the file went on elsewhere) or the last one does not fit the total.
    hit.quality = kQualityGuessedEnd;
  }
  // The length runs to just after the last frame accepted, even when the total was not reached.
  hit.length = position - start;
  return hit;
}

}  // namespace fse
