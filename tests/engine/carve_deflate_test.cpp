// DEFLATE streams as the carving validators inflate them: every stream, intact, cut short or damaged,
// ends, inflates and checks as zlib fed piece by piece makes of it (the validators' rule before they
// inflated in one call), whether it fits in the scan's block, a window, one call or none of them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "carve/carver.h"
#include "carve/deflate.h"
#include "carve/validators.h"

namespace fse {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Produces raw DEFLATE: negative window bits mean no zlib header or trailer. deflateBound sizes
// the buffer so that one deflate call with Z_FINISH completes the stream, and the output is then
// trimmed to total_out.
Bytes Deflate(const Bytes& data, int level) {
  z_stream zlib{};
  EXPECT_EQ(deflateInit2(&zlib, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&zlib, data.size()));
  zlib.next_in = const_cast<Bytef*>(data.data());
  zlib.avail_in = static_cast<uInt>(data.size());
  zlib.next_out = out.data();
  zlib.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zlib, Z_FINISH), Z_STREAM_END);
  out.resize(zlib.total_out);
  deflateEnd(&zlib);
  return out;
}

// zlib over offset..limit in 4 KiB pieces, at most maxSize inflated.
std::optional<InflatedStream> Reference(const Bytes& bytes, std::size_t offset, std::size_t limit,
                                        std::uint64_t maxSize) {
  // Feeds zlib at most 4096 input bytes per round. After every inflate call it drains the output
  // into a 64 KiB buffer, so the CRC and size cover all inflated bytes. Without Z_STREAM_END
  // before limit, the result is nullopt.
  z_stream zlib{};
  if (inflateInit2(&zlib, -MAX_WBITS) != Z_OK) return std::nullopt;
  Bytes out(1 << 16);
  InflatedStream stream;
  uLong crc = crc32(0, nullptr, 0);
  int result = Z_OK;
  std::size_t read = offset;
  while (result == Z_OK && read < limit) {
    const std::size_t count = std::min<std::size_t>(4096, limit - read);
    zlib.next_in = const_cast<Bytef*>(bytes.data() + read);
    zlib.avail_in = static_cast<uInt>(count);
    while (zlib.avail_in > 0 && result == Z_OK) {
      zlib.next_out = out.data();
      zlib.avail_out = static_cast<uInt>(out.size());
      result = inflate(&zlib, Z_NO_FLUSH);
      const std::size_t produced = out.size() - zlib.avail_out;
      crc = crc32(crc, out.data(), static_cast<uInt>(produced));
      stream.size += produced;
      // Going past maxSize is turned into a data error, so a stream that inflates even one byte
      // beyond the allowance is rejected as a whole.
      if (stream.size > maxSize) result = Z_DATA_ERROR;
    }
    // count minus avail_in is how much of this piece zlib actually consumed. Bytes left after the
    // stream's end are not counted, so packed comes out as the exact compressed length.
    read += count - zlib.avail_in;
  }
  inflateEnd(&zlib);
  if (result != Z_STREAM_END) return std::nullopt;
  stream.packed = static_cast<std::int64_t>(read - offset);
  stream.crc = static_cast<std::uint32_t>(crc);
  return stream;
}

Bytes Random(std::size_t size, std::mt19937& random) {
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// Words from a small vocabulary: compresses about as well as documentation does.
Bytes Text(std::size_t size, std::mt19937& random) {
  // Random words are appended until size is reached, then cut to size, so the last word may be
  // partial.
  static constexpr const char* kWords[] = {"carve ", "the ", "volume\n", "sector ", "of ", "file ", "end. "};
  Bytes bytes;
  while (bytes.size() < size) {
    const char* word = kWords[random() % std::size(kWords)];
    bytes.insert(bytes.end(), word, word + std::strlen(word));
  }
  bytes.resize(size);
  return bytes;
}

Bytes Repeated(const Bytes& piece, std::size_t size) {
  // Grows in whole pieces and is not trimmed. With a 4096-byte piece and 33 << 20 bytes, the
  // result is exactly 33 MiB, because 4096 divides that size.
  Bytes bytes;
  while (bytes.size() < size) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

struct Case {
  const char* what;
  Bytes data;
  int level;
  int flips;  // damaged copies checked besides the intact one
};

// Passes when both are absent. Otherwise the compressed length, inflated size and CRC must all
// match the zlib reference.
void ExpectSame(const std::optional<InflatedStream>& ours, const std::optional<InflatedStream>& zlib,
                const std::string& where) {
  ASSERT_EQ(ours.has_value(), zlib.has_value()) << where;
  if (!ours) return;
  EXPECT_EQ(ours->packed, zlib->packed) << where;
  EXPECT_EQ(ours->size, zlib->size) << where;
  EXPECT_EQ(ours->crc, zlib->crc) << where;
}

// Each stream sits between 1000 bytes of noise before it and 100 after it. Every intact and
// damaged copy is inflated by both readers, with four limits and three size caps, and the results
// must agree exactly.
TEST(CarveDeflate, EveryStreamEndsAndChecksAsZlibFindsIt) {
  std::mt19937 random(25);
  const std::vector<Case> cases = {
      {"empty", {}, 6, 4},
      {"short text", Text(300, random), 9, 40},
      {"stored", Random(70000, random), 0, 40},
      {"text", Text(200000, random), 6, 40},
      {"random, past a window", Random(3 << 20, random), 1, 3},
      {"random, past one call", Random(9 << 20, random), 1, 1},
      {"text inflating past one call", Repeated(Text(4096, random), 33 << 20), 1, 0},
  };
  constexpr std::size_t kBefore = 1000;
  for (const Case& test : cases) {
    const Bytes packed = Deflate(test.data, test.level);
    Bytes bytes = Random(kBefore, random);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    const Bytes after = Random(100, random);
    bytes.insert(bytes.end(), after.begin(), after.end());
    const std::size_t end = kBefore + packed.size();
    for (int flip = 0; flip <= test.flips; ++flip) {
      Bytes damaged = bytes;
      // Flip k, counting from 1, toggles bit k % 8 of a byte spread evenly over the packed stream.
      // For example, with 40 flips over a 200-byte stream, flip 2 hits byte 1000 + 200 * 1 / 40 =
      // 1005.
      if (flip > 0) damaged[kBefore + packed.size() * (flip - 1) / test.flips] ^= 1 << (flip % 8);
      auto source = CarveSource::OverBytes(damaged);
      // The scan's block holding the first half of the stream, as when a hit lies inside it.
      const auto block = source.ReadBlock(0, kBefore + packed.size() / 2);
      ASSERT_EQ(block.size(), kBefore + packed.size() / 2);
      const std::uint64_t size = test.data.size();
      // One byte short of the stream's end. The min keeps a zero-length stream from moving the cut
      // before it.
      const std::size_t cut = end - std::min<std::size_t>(packed.size(), 1);
      // The limits are: everything including the trailing noise, the exact end, one byte short,
      // and halfway. The last two stop before the stream ends, so the reference gives nullopt
      // there.
      for (const std::size_t limit : {damaged.size(), end, cut, kBefore + packed.size() / 2}) {
        // The caps are: unlimited, the exact inflated size, and one byte less. Subtracting
        // min(size, 1) keeps the empty case at 0 instead of wrapping around.
        for (const std::uint64_t maxSize : {UINT64_MAX, size, size - std::min<std::uint64_t>(size, 1)}) {
          const std::string where = std::string(test.what) + ", flip " + std::to_string(flip) + ", limit " +
                                    std::to_string(limit) + ", max " + std::to_string(maxSize);
          ExpectSame(InflateStream(source, kBefore, static_cast<std::int64_t>(limit), maxSize),
                     Reference(damaged, kBefore, limit, maxSize), where);
        }
      }
    }
  }
}

// Reads the middle MiB as the block first. The CRC ranges then lie inside it, straddle its start,
// span past it, or cover all 3 MiB, and each must equal zlib's crc32 over the same bytes.
TEST(CarveDeflate, CrcOfBytesAcrossTheBlockAndTheWindow) {
  std::mt19937 random(7);
  const Bytes bytes = Random(3 << 20, random);
  auto source = CarveSource::OverBytes(bytes);
  ASSERT_EQ(source.ReadBlock(1 << 20, 1 << 20).size(), 1u << 20);
  for (const auto& [offset, length] : {std::pair{0, 5}, {(1 << 20) - 3, 10}, {100, 3 << 19}, {0, 3 << 20}}) {
    const auto expected = crc32(0, bytes.data() + offset, static_cast<uInt>(length));
    EXPECT_EQ(Crc32Of(source, offset, length), expected) << offset << "+" << length;
  }
  // This range ends one byte past the 3 MiB source, so no CRC is given.
  EXPECT_EQ(Crc32Of(source, (3 << 20) - 4, 5), std::nullopt);
}

// The scan reads the volume once: validators walking the files it just read take them from its block.
TEST(CarveDeflate, ScanReadsEachBlockOnceWhenItsFilesValidate) {
  std::mt19937 random(3);
  Bytes bytes(4 << 20);
  std::vector<std::int64_t> starts;
  std::int64_t crossing = 0;  // members reaching past the end of their block
  // Places a member every 96 KiB, starting at 512, for as long as 40 KiB still fits before the
  // end. Each member is a ten-byte header, the raw stream, and then the CRC32 and length of the
  // uncompressed text.
  for (std::int64_t at = 512; at + (40 << 10) < std::ssize(bytes); at += 96 << 10) {
    const Bytes data = Text(100000, random);
    const Bytes packed = Deflate(data, 6);
    const auto crc = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    Bytes member = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    member.insert(member.end(), packed.begin(), packed.end());
    for (const std::uint32_t value : {crc, static_cast<std::uint32_t>(data.size())}) {
      // Writes each value little-endian, low byte first.
      for (int shift = 0; shift < 32; shift += 8) member.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    std::copy(member.begin(), member.end(), bytes.begin() + at);
    // Compares the 1 MiB unit holding the member's first byte with the one at its end. A member
    // starting at 1 MiB minus 10 KiB, with more than 10 KiB of bytes, counts as crossing.
    crossing += at >> 20 != (at + std::ssize(member)) >> 20;
    starts.push_back(at);
  }
  std::int64_t read = 0;
  // The reader copies no more than the bytes that remain, and adds every copied byte to read. This
  // lets the test measure how much the carver fetched in total.
  CarveSource source(
      [&](std::int64_t offset, std::span<std::uint8_t> out) {
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(out), std::ssize(bytes) - offset));
        std::memcpy(out.data(), bytes.data() + offset, count);
        read += static_cast<std::int64_t>(count);
        return count;
      },
      std::ssize(bytes));
  std::vector<std::int64_t> found;
  Carver carver(source, CarveSettings{});
  ASSERT_TRUE(carver.Run(
      {{0, std::ssize(bytes)}}, [&](const CarvedItem& item) { found.push_back(item.offset); }, nullptr));
  EXPECT_EQ(found, starts);
  // The blocks, and a window only for each member that reaches past the end of its block.
  EXPECT_LE(read, std::ssize(bytes) + crossing * (1 << 20));
}

}  // namespace
}  // namespace fse
