/*
 * Decodes every Huffman code of every scan of a JPEG to check that the entropy-coded data is
 * whole, without rebuilding any pixels. Run walks the marker segments in order: the frame header
 * fixes the components and the MCU grid, DHT and DQT segments fill the tables, DRI sets the
 * restart interval, and each SOS is decoded at once through a BitReader that stops at the first
 * real marker. The frame must come before any scan, and tables must be present when a scan needs
 * them. The result holds either the end after EOI or the offset where decoding failed, plus
 * whether the stream was of a kind decoded here at all.
 */
#include "carve/jpeg_scan.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace fse {
namespace {

// Progressive frames keep a bit per coefficient that was seen non-zero; larger frames are not decoded.
constexpr std::int64_t kMaxProgressiveBlocks = std::int64_t{1} << 22;

// A canonical Huffman table. For each code length, the codes minCode..maxCode map in order to
// values starting at firstValue. Index 0 of the per-length arrays is unused.
struct HuffmanTable {
  bool present = false;
  std::array<int, 17> count{};
  std::array<int, 17> minCode{};
  std::array<int, 17> maxCode{};
  std::array<int, 17> firstValue{};
  std::array<std::uint8_t, 256> values{};
};

// One frame component with its sampling factors h and v. ReadScan sets the table choices for each
// scan. nonZero holds one 64-bit mask per block, with bit k set once coefficient k turns non-zero,
// and it is sized only for progressive frames.
struct Component {
  int id = 0;
  int h = 1;
  int v = 1;
  int dcTable = 0;
  int quantTable = 0;
  int acTable = 0;
  int dcPrediction = 0;
  std::int64_t blocksWide = 0;  // of the component itself
  std::int64_t blocksHigh = 0;
  std::int64_t gridWide = 0;  // padded to whole MCUs
  std::vector<std::uint64_t> nonZero;
};

// Reads the bits of each byte from the most significant bit first, turning a stuffed 0xFF00 back
// into the data byte 0xFF. Any other byte after 0xFF ends the data and is left unread, so after
// Align, Position points at that marker.
class BitReader {
 public:
  BitReader(CarveSource& source, std::int64_t position, std::int64_t limit)
      : source_(source), position_(position), limit_(limit) {}
  // One bit, or -1 when the data ends (a marker, the limit, an unreadable byte).
  int Bit() {
    // bits_ counts the bits of byte_ that are not yet read.
    if (bits_ == 0 && !Fill()) return -1;
    --bits_;
    return (byte_ >> bits_) & 1;
  }
  // count bits (0..16) as a number, or -1.
  int Bits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const int bit = Bit();
      if (bit < 0) return -1;
      value = value << 1 | bit;
    }
    return value;
  }
  // Drops the rest of the current byte. The padding bits are not checked.
  void Align() { bits_ = 0; }
  [[nodiscard]] std::int64_t Position() const { return position_; }
  // Used only to step over a restart marker that was just matched after Align.
  void Skip(std::int64_t bytes) { position_ += bytes; }

 private:
  bool Fill() {
    if (position_ >= limit_) return false;
    const auto byte = source_.Byte(position_);
    if (!byte) return false;
    if (*byte == 0xFF) {
      // A non-zero byte after 0xFF is a marker. position_ stays on the 0xFF so the caller can look
      // at it.
      if (source_.Byte(position_ + 1) != 0x00) return false;
      ++position_;
    }
    ++position_;
    byte_ = *byte;
    bits_ = 8;
    return true;
  }

  CarveSource& source_;
  std::int64_t position_;
  std::int64_t limit_;
  int byte_ = 0;
  int bits_ = 0;
};

// Extends the code one bit at a time until it falls in some length's range. Example: counts 0 at
// length 1 and 2 at length 2 give minCode[2]=0 and maxCode[2]=1, so the bits 01 give code 1 and
// return values[1]. It returns -1 if no code matches within 16 bits or the data ends.
int DecodeSymbol(const HuffmanTable& table, BitReader& reader) {
  int code = 0;
  for (int length = 1; length <= 16; ++length) {
    const int bit = reader.Bit();
    if (bit < 0) return -1;
    code = code << 1 | bit;
    if (table.count[length] > 0 && code <= table.maxCode[length] && code >= table.minCode[length])
      return table.values[table.firstValue[length] + code - table.minCode[length]];
  }
  return -1;
}

// The components point into components_, which is not resized after the single frame header, so
// the pointers stay valid. ss..se is the spectral band and ah/al the successive approximation. The
// defaults are those of a baseline scan.
struct Scan {
  std::vector<Component*> components;
  int ss = 0;
  int se = 63;
  int ah = 0;
  int al = 0;
};

class Decoder {
 public:
  Decoder(CarveSource& source, std::int64_t start, std::int64_t limit)
      : source_(source), start_(start), limit_(limit) {}
  JpegScanResult Run();

 private:
  bool ReadFrame(std::int64_t segment, std::int64_t length, std::uint8_t marker);
  bool ReadTables(std::int64_t segment, std::int64_t end);
  bool ReadQuantizers(std::int64_t segment, std::int64_t end);
  bool ReadScan(std::int64_t segment, std::int64_t length, Scan& scan);
  // Decodes the scan's data from position; the offset of the marker after it, or -1 (failedAt_ set).
  std::int64_t DecodeScan(Scan& scan, std::int64_t position);
  bool DecodeBlock(const Scan& scan, Component& component, std::int64_t block, BitReader& reader);
  bool DecodeDc(const Scan& scan, Component& component, BitReader& reader);
  bool DecodeAcFirst(const Scan& scan, const Component& component, std::uint64_t& nonZero, BitReader& reader);
  bool DecodeAcRefine(const Scan& scan, const Component& component, std::uint64_t& nonZero, BitReader& reader);

  CarveSource& source_;
  std::int64_t start_;
  std::int64_t limit_;
  std::array<HuffmanTable, 4> dcTables_;
  std::array<HuffmanTable, 4> acTables_;
  std::vector<Component> components_;
  bool progressive_ = false;
  // These defaults are for 8-bit samples. ReadFrame sets all three for the frame's precision.
  int maxDcBits_ = 11;
  int maxAcBits_ = 10;
  int maxSample_ = 1024;              // the largest DC coefficient before quantization
  std::array<int, 4> dcQuantizer_{};  // 0: table not seen
  std::int64_t mcusWide_ = 0;
  std::int64_t mcusHigh_ = 0;
  int restartInterval_ = 0;
  // The number of blocks still left in the current end-of-band run. It carries from block to block
  // within a scan and is reset at the start of each scan and at each restart.
  std::int64_t eobRun_ = 0;
  // Set by DecodeScan to the exact offset where data stopped decoding. It takes precedence over
  // the segment offset passed to fail.
  std::int64_t failedAt_ = -1;
  // False when the stream uses a form not decoded here, so a failure then says nothing about
  // damage.
  bool decodable_ = true;
};

bool Decoder::ReadFrame(std::int64_t segment, std::int64_t length, std::uint8_t marker) {
  // A second frame header is rejected, which also keeps the Scan pointers into components_ stable.
  if (!components_.empty() || length < 6) return false;
  // Baseline, extended and progressive Huffman frames; lossless and arithmetic ones are not decoded.
  if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2) {
    decodable_ = false;
    return false;
  }
  progressive_ = marker == 0xC2;
  const auto precision = source_.Byte(segment);
  const auto height = source_.Be(segment + 1, 2);
  const auto width = source_.Be(segment + 3, 2);
  const auto count = source_.Byte(segment + 5);
  if (!precision || !height || !width || !count || (*precision != 8 && *precision != 12) || *count == 0 || *count > 4 ||
      length < 6 + 3 * static_cast<std::int64_t>(*count))
    return false;
  if (*height == 0 || *width == 0) {  // the height in a DNL marker after the scan
    decodable_ = false;
    return false;
  }
  maxDcBits_ = *precision == 8 ? 11 : 15;
  maxAcBits_ = *precision == 8 ? 10 : 14;
  maxSample_ = *precision == 8 ? 1024 : 16384;
  // Example: a 100x75 frame with Y at 2x2 and Cb/Cr at 1x1 gives hMax=vMax=2 and a 7x5 MCU grid. Y
  // gets blocksWide 13, blocksHigh 10 and gridWide 14, and Cb gets 7, 5 and 7. That makes 210
  // blocks counted in total, padding included.
  int hMax = 1;
  int vMax = 1;
  for (int i = 0; i < *count; ++i) {
    const auto id = source_.Byte(segment + 6 + std::int64_t{3} * i);
    const auto factors = source_.Byte(segment + 7 + std::int64_t{3} * i);
    const auto quant = source_.Byte(segment + 8 + std::int64_t{3} * i);
    if (!id || !factors || !quant || *quant > 3) return false;
    Component component;
    component.id = *id;
    component.h = *factors >> 4;
    component.v = *factors & 15;
    component.quantTable = *quant;
    if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4) return false;
    hMax = std::max(hMax, component.h);
    vMax = std::max(vMax, component.v);
    components_.push_back(std::move(component));
  }
  const auto w = static_cast<std::int64_t>(*width);
  const auto h = static_cast<std::int64_t>(*height);
  mcusWide_ = (w + std::int64_t{8} * hMax - 1) / (std::int64_t{8} * hMax);
  mcusHigh_ = (h + std::int64_t{8} * vMax - 1) / (std::int64_t{8} * vMax);
  std::int64_t blocks = 0;
  for (Component& component : components_) {
    component.blocksWide = ((w * component.h + hMax - 1) / hMax + 7) / 8;
    component.blocksHigh = ((h * component.v + vMax - 1) / vMax + 7) / 8;
    component.gridWide = mcusWide_ * component.h;
    blocks += component.gridWide * mcusHigh_ * component.v;
  }
  if (progressive_) {
    if (blocks > kMaxProgressiveBlocks) {
      decodable_ = false;
      return false;
    }
    for (Component& component : components_)
      component.nonZero.assign(static_cast<std::size_t>(component.gridWide * mcusHigh_ * component.v), 0);
  }
  return true;
}

// One DHT segment may hold several tables, each made of a class/id byte, 16 counts and the values.
// It must use up the segment exactly.
bool Decoder::ReadTables(std::int64_t segment, std::int64_t end) {
  while (segment < end) {
    const auto kind = source_.Byte(segment);
    if (!kind || (*kind >> 4) > 1 || (*kind & 15) > 3) return false;
    HuffmanTable& table = (*kind >> 4) == 0 ? dcTables_[*kind & 15] : acTables_[*kind & 15];
    table = HuffmanTable{};
    int total = 0;
    for (int length = 1; length <= 16; ++length) {
      const auto count = source_.Byte(segment + length);
      if (!count) return false;
      table.count[length] = *count;
      total += *count;
    }
    if (total > 256 || segment + 17 + total > end) return false;
    if (!source_.Get(segment + 17, std::span(table.values.data(), static_cast<std::size_t>(total)))) return false;
    int code = 0;
    int index = 0;
    // Canonical assignment: each length's codes follow on from the last code of the previous
    // length, and the next code is doubled for the next length.
    for (int length = 1; length <= 16; ++length) {
      table.firstValue[length] = index;
      table.minCode[length] = code;
      code += table.count[length];
      index += table.count[length];
      table.maxCode[length] = code - 1;
      // Example: three codes of length 1 bring code to 3, above 2, so the table is rejected.
      if (code > (1 << length)) return false;  // more codes than the length can hold
      code <<= 1;
    }
    table.present = true;
    segment += 17 + total;
  }
  return segment == end;
}

// Only the DC step of each table matters here (it bounds the DC coefficients).
bool Decoder::ReadQuantizers(std::int64_t segment, std::int64_t end) {
  while (segment < end) {
    const auto kind = source_.Byte(segment);
    if (!kind || (*kind >> 4) > 1 || (*kind & 15) > 3) return false;
    const bool wide = (*kind >> 4) == 1;
    const auto dc = wide ? source_.Be(segment + 1, 2) : source_.Be(segment + 1, 1);
    if (!dc) return false;
    dcQuantizer_[*kind & 15] = static_cast<int>(*dc);
    segment += 1 + (wide ? 128 : 64);
  }
  return segment == end;
}

bool Decoder::ReadScan(std::int64_t segment, std::int64_t length, Scan& scan) {
  const auto count = source_.Byte(segment);
  // The length must be exactly the header plus two bytes per component, so nothing unread hides in
  // the segment.
  if (!count || *count < 1 || *count > 4 || length != 6 + 2 * static_cast<std::int64_t>(*count)) return false;
  for (int i = 0; i < *count; ++i) {
    const auto id = source_.Byte(segment + 1 + std::int64_t{2} * i);
    const auto tables = source_.Byte(segment + 2 + std::int64_t{2} * i);
    if (!id || !tables) return false;
    const auto it =
        std::find_if(components_.begin(), components_.end(), [&](const Component& c) { return c.id == *id; });
    if (it == components_.end() || (*tables >> 4) > 3 || (*tables & 15) > 3) return false;
    it->dcTable = *tables >> 4;
    it->acTable = *tables & 15;
    scan.components.push_back(&*it);
  }
  const std::int64_t tail = segment + 1 + 2 * static_cast<std::int64_t>(*count);
  const auto ss = source_.Byte(tail);
  const auto se = source_.Byte(tail + 1);
  const auto approximation = source_.Byte(tail + 2);
  if (!ss || !se || !approximation) return false;
  scan.ss = *ss;
  scan.se = *se;
  scan.ah = *approximation >> 4;
  scan.al = *approximation & 15;
  // Baseline scans must cover the whole band with no approximation. Progressive scans are checked
  // against the band and interleaving rules below.
  if (!progressive_) return scan.ss == 0 && scan.se == 63 && scan.ah == 0 && scan.al == 0;
  if (scan.se > 63 || scan.ss > scan.se || scan.al > 13) return false;
  if (scan.ss == 0) return scan.se == 0;  // DC scans carry no AC coefficients
  return scan.components.size() == 1;     // AC scans hold one component each
}

bool Decoder::DecodeDc(const Scan& scan, Component& component, BitReader& reader) {
  // A DC refinement scan carries one raw bit per block and no Huffman code.
  if (progressive_ && scan.ah > 0) return reader.Bit() >= 0;
  const HuffmanTable& table = dcTables_[component.dcTable];
  if (!table.present) return false;
  const int size = DecodeSymbol(table, reader);
  if (size < 0 || size > maxDcBits_) return false;
  int value = reader.Bits(size);
  if (value < 0) return false;
  // Negative values are sign-extended. Example: size 3 with bits 010 gives 2, which is below 4, so
  // the value becomes 2 - 7 = -5.
  if (size > 0 && value < (1 << (size - 1))) value -= (1 << size) - 1;
  // A quantized DC coefficient stays within the sample range: a predictor wandering off it is garbage.
  component.dcPrediction += value;
  const int quantizer = std::max(1, dcQuantizer_[static_cast<std::size_t>(component.quantTable)]);
  // Example: with 8-bit samples, a DC step of 16 and al 0, the bound is (1024/16 + 1) + 1 = 66, so
  // a prediction beyond ±66 fails the block.
  return std::abs(component.dcPrediction) <= ((maxSample_ / quantizer + 1) >> scan.al) + 1;
}

// The first pass of a progressive AC band. A block inside a pending end-of-band run needs no bits
// at all. A symbol 0xF0 skips 16 positions, with 15 from k and one from the loop step. Each
// coefficient that is coded gets its bit set in nonZero for later refinements.
bool Decoder::DecodeAcFirst(const Scan& scan, const Component& component, std::uint64_t& nonZero, BitReader& reader) {
  if (eobRun_ > 0) {
    --eobRun_;
    return true;
  }
  const HuffmanTable& table = acTables_[component.acTable];
  if (!table.present) return false;
  for (int k = scan.ss; k <= scan.se; ++k) {
    const int symbol = DecodeSymbol(table, reader);
    if (symbol < 0) return false;
    const int run = symbol >> 4;
    const int size = symbol & 15;
    if (size == 0) {
      if (run == 15) {
        k += 15;
        continue;
      }
      // An end-of-band run: this block and (1 << run) - 1 + extra more.
      const int extra = reader.Bits(run);
      if (extra < 0) return false;
      // Example: symbol 0x20 with extra bits 01 gives a run of 4 + 1 = 5 blocks. This block is one
      // of them, so eobRun_ becomes 4.
      eobRun_ = (std::int64_t{1} << run) + extra - 1;
      return true;
    }
    k += run;
    if (k > scan.se || size > maxAcBits_ || reader.Bits(size) < 0) return false;
    nonZero |= std::uint64_t{1} << k;
  }
  return true;
}

// A refinement pass. Each symbol skips run coefficients that have no history yet and reads a
// correction bit for every coefficient with history that it passes. A size-1 symbol then places a
// new coefficient, with its sign bit, at the next zero position. 0xF0 skips 16 such zero
// positions.
bool Decoder::DecodeAcRefine(const Scan& scan, const Component& component, std::uint64_t& nonZero, BitReader& reader) {
  int k = scan.ss;
  if (eobRun_ == 0) {
    const HuffmanTable& table = acTables_[component.acTable];
    if (!table.present) return false;
    for (; k <= scan.se; ++k) {
      const int symbol = DecodeSymbol(table, reader);
      if (symbol < 0) return false;
      int run = symbol >> 4;
      const int size = symbol & 15;
      if (size > 1) return false;  // a refinement adds coefficients of magnitude one only
      if (size == 0 && run != 15) {
        const int extra = reader.Bits(run);
        if (extra < 0) return false;
        // The run is not reduced here, because the decrement below counts the current block too.
        eobRun_ = (std::int64_t{1} << run) + extra;
        break;
      }
      if (size == 1 && reader.Bit() < 0) return false;
      // Zero-history coefficients are counted down the run; the others take a correction bit each.
      for (; k <= scan.se; ++k) {
        if ((nonZero >> k & 1) != 0) {
          if (reader.Bit() < 0) return false;
        } else if (--run < 0) {
          break;
        }
      }
      if (size == 1) {
        // The new coefficient must still lie inside the band.
        if (k > scan.se) return false;
        nonZero |= std::uint64_t{1} << k;
      }
    }
  }
  // Inside an end-of-band run, the rest of the band still takes one correction bit per coefficient
  // with history.
  if (eobRun_ > 0) {
    for (; k <= scan.se; ++k) {
      if ((nonZero >> k & 1) != 0 && reader.Bit() < 0) return false;
    }
    --eobRun_;
  }
  return true;
}

// A baseline block is decoded as DC then AC 1..63, with values read and thrown away. An
// end-of-block symbol ends the block early. block indexes nonZero and is used only for progressive
// frames.
bool Decoder::DecodeBlock(const Scan& scan, Component& component, std::int64_t block, BitReader& reader) {
  if (!progressive_) {
    if (!DecodeDc(scan, component, reader)) return false;
    const HuffmanTable& table = acTables_[component.acTable];
    if (!table.present) return false;
    for (int k = 1; k <= 63; ++k) {
      const int symbol = DecodeSymbol(table, reader);
      if (symbol < 0) return false;
      const int run = symbol >> 4;
      const int size = symbol & 15;
      if (size == 0 && run != 15) return true;
      k += run;
      if (k > 63 || size > maxAcBits_ || reader.Bits(size) < 0) return false;
    }
    return true;
  }
  if (scan.ss == 0) return DecodeDc(scan, component, reader);
  std::uint64_t& nonZero = component.nonZero[static_cast<std::size_t>(block)];
  return scan.ah == 0 ? DecodeAcFirst(scan, component, nonZero, reader)
                      : DecodeAcRefine(scan, component, nonZero, reader);
}

// A single-component scan covers only that component's own blocks, without padding. An interleaved
// scan covers whole MCUs, padding blocks included. Each restart interval expects RST0..RST7 in
// turn and resets the DC predictions and the end-of-band run.
std::int64_t Decoder::DecodeScan(Scan& scan, std::int64_t position) {
  BitReader reader(source_, position, limit_);
  const bool single = scan.components.size() == 1;
  const Component& first = *scan.components.front();
  const std::int64_t units = single ? first.blocksWide * first.blocksHigh : mcusWide_ * mcusHigh_;
  int restart = 0;
  eobRun_ = 0;
  for (Component* component : scan.components) component->dcPrediction = 0;
  for (std::int64_t unit = 0; unit < units; ++unit) {
    if (restartInterval_ > 0 && unit > 0 && unit % restartInterval_ == 0) {
      reader.Align();
      const auto marker = source_.Be(reader.Position(), 2);
      if (marker != 0xFFD0u + static_cast<unsigned>(restart % 8)) {
        failedAt_ = reader.Position();
        return -1;
      }
      reader.Skip(2);
      ++restart;
      eobRun_ = 0;
      for (Component* component : scan.components) component->dcPrediction = 0;
    }
    bool decoded = true;
    if (single) {
      // Maps the unit onto the padded grid. Example: with blocksWide 13 and gridWide 14, unit 13
      // becomes block 14, which skips the padding column.
      const std::int64_t block = unit / first.blocksWide * first.gridWide + unit % first.blocksWide;
      decoded = DecodeBlock(scan, *scan.components.front(), block, reader);
    } else {
      const std::int64_t mcuX = unit % mcusWide_;
      const std::int64_t mcuY = unit / mcusWide_;
      for (Component* component : scan.components) {
        for (int y = 0; y < component->v && decoded; ++y) {
          for (int x = 0; x < component->h && decoded; ++x) {
            // The block's position in the component's padded grid, with rows of gridWide blocks.
            const std::int64_t block = (mcuY * component->v + y) * component->gridWide + mcuX * component->h + x;
            decoded = DecodeBlock(scan, *component, block, reader);
          }
        }
      }
    }
    if (!decoded) {
      failedAt_ = reader.Position();
      return -1;
    }
  }
  // Every block is there: a marker (not a restart) must follow the padding bits at once.
  reader.Align();
  std::int64_t at = reader.Position();
  while (source_.Byte(at) == 0xFF && source_.Byte(at + 1) == 0xFF) ++at;
  const auto next = source_.Byte(at + 1);
  if (source_.Byte(at) != 0xFF || !next || *next == 0x00 || (*next >= 0xD0 && *next <= 0xD7)) {
    failedAt_ = at;
    return -1;
  }
  return at;
}

// Segments are read in file order, and ones with no role here (APPn, COM and others) are skipped
// by their length. position moves past each segment before it is handled, so a scan can replace it
// with the marker found after its data.
JpegScanResult Decoder::Run() {
  JpegScanResult result;
  if (!source_.Matches(start_, "\xFF\xD8")) {
    result.failedAt = start_;
    return result;
  }
  bool sawScan = false;
  std::int64_t position = start_ + 2;
  auto fail = [&](std::int64_t at) {
    result.failedAt = failedAt_ >= 0 ? failedAt_ : at;
    result.decodable = decodable_;
    return result;
  };
  while (position + 2 <= limit_) {
    while (source_.Byte(position) == 0xFF && source_.Byte(position + 1) == 0xFF) ++position;
    const auto marker = source_.Byte(position + 1);
    if (source_.Byte(position) != 0xFF || !marker) return fail(position);
    if (*marker == 0xD9) {
      if (!sawScan) return fail(position);
      result.end = position + 2;
      return result;
    }
    const auto length = source_.Be(position + 2, 2);
    if (*marker == 0xD8 || *marker == 0x00 || (*marker >= 0xD0 && *marker <= 0xD7) || !length || *length < 2)
      return fail(position);
    const std::int64_t segment = position + 4;
    const std::int64_t next = position + 2 + static_cast<std::int64_t>(*length);
    const auto size = static_cast<std::int64_t>(*length);
    if (next > limit_) return fail(position);
    position = next;
    if (*marker >= 0xC0 && *marker <= 0xCF && *marker != 0xC4 && *marker != 0xC8 && *marker != 0xCC) {
      if (!ReadFrame(segment, size, *marker)) return fail(segment);
    } else if (*marker == 0xC4) {
      if (!ReadTables(segment, next)) return fail(segment);
    } else if (*marker == 0xDB) {
      if (!ReadQuantizers(segment, next)) return fail(segment);
    } else if (*marker == 0xDD) {
      const auto interval = source_.Be(segment, 2);
      if (!interval || size != 4) return fail(segment);
      restartInterval_ = static_cast<int>(*interval);
    } else if (*marker == 0xDA) {
      Scan scan;
      if (components_.empty() || !ReadScan(segment, size, scan)) return fail(segment);
      // Keeps the offset where the first scan's entropy-coded data begins.
      if (result.scanData < 0) result.scanData = next;
      position = DecodeScan(scan, next);
      if (position < 0) return fail(next);
      sawScan = true;
    }
  }
  // The limit was reached before an EOI marker.
  return fail(position);
}

}  // namespace

// The limit is clamped to the source's size, so a caller's limit past the end of the data cannot
// widen the walk.
JpegScanResult DecodeJpegScans(CarveSource& source, std::int64_t start, std::int64_t limit) {
  return Decoder(source, start, std::min(limit, source.Size())).Run();
}

}  // namespace fse
