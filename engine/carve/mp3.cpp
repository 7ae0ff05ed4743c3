// MP3: an ID3v2 tag (when present), then MPEG audio frames, each sized by its header, walked until
// something else follows; an ID3v1 or APE tag after the frames belongs to the file. A run of frames
// too short to be music is no file. The title comes from the tags.
#include <string>

#include "carve/validators.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

// ValidateMp3 rejects a run of fewer frames than this, so a few bytes that happen to parse as
// frame headers do not become a hit.
constexpr int kMinFrames = 8;

// Length of the frame whose header is at position, 0 when it is no frame header.
std::int64_t FrameLength(CarveSource& source, std::int64_t position) {
  const auto header = source.Be(position, 4);
  // The header is read as a big-endian 32-bit word, and its top 11 bits must all be set for it to
  // count as a frame start.
  if (!header || (*header >> 21) != 0x7FF) return 0;
  const unsigned version = (*header >> 19) & 3;  // 0: 2.5, 2: 2, 3: 1
  const unsigned layer = (*header >> 17) & 3;    // 1: III, 2: II, 3: I
  const unsigned bitrateIndex = (*header >> 12) & 15;
  const unsigned rateIndex = (*header >> 10) & 3;
  const unsigned padding = (*header >> 9) & 1;
  // These are the values the tables cannot serve: version 1, layer 0, rate index 3, bitrate index
  // 15 (outside the table) and bitrate index 0 (a zero entry).
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
  // Kilobits per second, indexed as [0 for MPEG-1, 1 otherwise][layer I, II, III][bitrate index].
  static constexpr int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                               {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                               {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                              {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                               {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                               {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static constexpr int kRates[3] = {44100, 48000, 32000};
  const int mpeg1 = version == 3 ? 1 : 0;
  const int layerIndex = 3 - static_cast<int>(layer);  // 0: I, 1: II, 2: III
  const std::int64_t bitrate = kBitrates[1 - mpeg1][layerIndex][bitrateIndex] * 1000LL;
  // The table rate is halved for version 2 and quartered for version 2.5. For example, rate index
  // 0 gives 22050 Hz under version 2 and 11025 Hz under 2.5.
  const std::int64_t rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  if (layerIndex == 0) return (12 * bitrate / rate + padding) * 4;
  const std::int64_t factor = layerIndex == 2 && !mpeg1 ? 72 : 144;
  // For example, MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 144*128000/44100 = 417 bytes
  // after truncation, or 418 with the padding bit set.
  return factor * bitrate / rate + padding;
}

// Each byte becomes one UTF-16 unit. The text stops at the first NUL and drops trailing spaces, so
// padded fixed-width fields come out trimmed.
std::u16string Latin1(const std::string& bytes) {
  std::u16string text;
  for (const char c : bytes) {
    if (c == 0) break;
    text += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

// The TIT2 frame of an ID3v2.3/2.4 tag (text in Latin-1, UTF-16 with BOM, or UTF-8).
std::u16string Id3v2Title(CarveSource& source, std::int64_t start, std::int64_t end) {
  const auto major = source.Byte(start + 3);
  if (!major || (*major != 3 && *major != 4)) return {};
  // Frames follow the 10-byte tag header, each with its own 10-byte header (id, size, flags). The
  // walk stops at a zero size, where padding begins.
  for (std::int64_t frame = start + 10; frame + 10 <= end;) {
    const auto size = source.Be(frame + 4, 4);
    if (!size || *size == 0) break;
    // In version 4 the size is synchsafe, with 7 bits per byte: bytes 00 00 02 01 give 2*128+1 =
    // 257. In version 3 the size is a plain 32-bit value.
    const std::int64_t length = *major == 4
                                    ? static_cast<std::int64_t>((*size & 0x7F) | (*size >> 8 & 0x7F) << 7 |
                                                                (*size >> 16 & 0x7F) << 14 | (*size >> 24 & 0x7F) << 21)
                                    : static_cast<std::int64_t>(*size);
    if (source.Matches(frame, "TIT2") && length > 1 && length < 1024) {
      std::string bytes(static_cast<std::size_t>(length), '\0');
      // The frame body follows its 10-byte header. Its first byte names the text encoding and is
      // removed before decoding.
      if (!source.Get(frame + 10, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()))) return {};
      const char encoding = bytes[0];
      bytes.erase(0, 1);
      // Encoding 3 is UTF-8, cut at the first NUL.
      if (encoding == 3) return ToUtf16(bytes.substr(0, bytes.find('\0')));
      if (encoding == 1 || encoding == 2) {
        // Encoding 1 starts with a byte-order mark, which the loop skips, and FF first means
        // little-endian. Encoding 2 has no mark and is read big-endian.
        const bool little = encoding == 1 && bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF;
        std::u16string text;
        for (std::size_t k = encoding == 1 ? 2 : 0; k + 1 < bytes.size(); k += 2) {
          const auto a = static_cast<unsigned char>(bytes[k]);
          const auto b = static_cast<unsigned char>(bytes[k + 1]);
          const char16_t unit = little ? static_cast<char16_t>(b << 8 | a) : static_cast<char16_t>(a << 8 | b);
          if (unit == 0) break;
          text += unit;
        }
        return text;
      }
      // Encoding 0, or any other value, is taken as Latin-1.
      return Latin1(bytes);
    }
    frame += 10 + length;
  }
  return {};
}

}  // namespace

std::optional<CarveHit> ValidateMp3(CarveSource& source, std::int64_t start, std::int64_t limit) {
  std::int64_t position = start;
  CarveHit hit;
  if (source.Matches(start, "ID3")) {
    const auto flags = source.Byte(start + 5);
    const auto size = source.Be(start + 6, 4);
    // The tag size is synchsafe, so a set top bit in any of its four bytes means this is not a
    // valid ID3v2 header.
    if (!flags || !size || (*size & 0x80808080) != 0) return std::nullopt;
    const std::int64_t length = static_cast<std::int64_t>((*size & 0x7F) | (*size >> 8 & 0x7F) << 7 |
                                                          (*size >> 16 & 0x7F) << 14 | (*size >> 24 & 0x7F) << 21);
    // The stated size leaves out the 10-byte header, and also the 10-byte footer that flag 0x10
    // announces. Size bytes 00 00 10 00 give 16<<7 = 2048, so the audio is looked for at
    // start+2058.
    position = start + 10 + length + ((*flags & 0x10) != 0 ? 10 : 0);
    hit.title = Id3v2Title(source, start, start + 10 + length);
    // Some writers pad the tag beyond its stated size.
    while (position < limit && source.Byte(position) == 0) ++position;
  }
  int frames = 0;
  while (position + 4 <= limit) {
    const std::int64_t length = FrameLength(source, position);
    // A zero length (no header) or a frame under 24 bytes ends the walk, as does a frame running
    // past limit.
    if (length < 24 || position + length > limit) break;
    position += length;
    ++frames;
  }
  if (frames < kMinFrames) return std::nullopt;
  if (source.Matches(position, "APETAGEX")) {
    // The APE tag is taken as 32 bytes plus the little-endian size at offset 12, but only when all
    // of that fits before limit.
    const auto size = source.Le(position + 12, 4);
    if (size && position + 32 + static_cast<std::int64_t>(*size) <= limit)
      position += 32 + static_cast<std::int64_t>(*size);
  }
  // The 128-byte ID3v1 tag carries a 30-byte title right after "TAG". That title is used only when
  // the ID3v2 tag gave none.
  if (source.Matches(position, "TAG") && position + 128 <= limit) {
    std::string title(30, '\0');
    if (source.Get(position + 3, std::span(reinterpret_cast<std::uint8_t*>(title.data()), title.size())) &&
        hit.title.empty())
      hit.title = Latin1(title);
    position += 128;
  } else {
    // With no trailing ID3v1 tag, the end rests only on the frame sizes.
    hit.quality = kQualitySizeField;
  }
  hit.length = position - start;
  return hit;
}

}  // namespace fse
