// Files in two pieces: the carver joins a first piece to the continuation that validates to the end, and
// refuses a continuation whose structure looks right but whose CRC or Huffman codes do not.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "carve/carve_volume.h"
#include "carve/carver.h"
#include "carve/fragment_joiner.h"
#include "carve/jpeg_scan.h"
#include "carve/validators.h"
#include "fsengine/fsengine_api.h"
#include "platform/drive_table.h"
#include "support/enumeration.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace fse {
namespace {

// Noise is deterministic per seed, so both fragment tests build the same seed-3 gap.
std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Big-endian is used for the PNG chunk lengths and CRCs; the little-endian helpers below build the
// ZIP fields.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string Le16(std::uint16_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A chunk is laid out as data length, type, data, then a CRC over type plus data. A single toggled
// data byte therefore leaves the layout intact but fails the CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}

std::string Png() {
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", std::string(13, '\1')) +
         PngChunk("IDAT", Noise(3000, 1)) + PngChunk("IEND", "");
}

// Builds a ZIP with one entry stored with method 0. The CRC and sizes are repeated in the local
// and central headers. The end record counts one entry and gives the central directory's size and
// its offset, which equals local.size() because the central directory follows the local entry
// directly.
std::string Zip() {
  const std::string name = "noise.bin";
  const std::string data = Noise(3000, 2);
  const std::string sizes =
      Le32(Crc(data)) + Le32(static_cast<std::uint32_t>(data.size())) + Le32(static_cast<std::uint32_t>(data.size()));
  const std::string local = std::string("PK\3\4", 4) + Le16(20) + Le16(0) + Le16(0) + Le32(0) + sizes +
                            Le16(static_cast<std::uint16_t>(name.size())) + Le16(0) + name + data;
  const std::string central = std::string("PK\1\2", 4) + Le16(20) + Le16(20) + Le16(0) + Le16(0) + Le32(0) + sizes +
                              Le16(static_cast<std::uint16_t>(name.size())) + Le16(0) + Le16(0) + Le16(0) + Le16(0) +
                              Le32(0) + Le32(0) + name;
  return local + central + std::string("PK\5\6", 4) + Le16(0) + Le16(0) + Le16(1) + Le16(1) +
         Le32(static_cast<std::uint32_t>(central.size())) + Le32(static_cast<std::uint32_t>(local.size())) + Le16(0);
}

// A JPEG of noise made by ImageMagick (or cjpeg, for restart markers); empty when the tool is missing.
std::string MadeJpeg(const std::string& name, const std::vector<std::string>& options, bool restart) {
  // Returns empty when a tool is missing. Cases drops any JPEG under 8192 bytes, so a missing tool
  // only shrinks the case list.
  const auto dir = testsupport::ScratchDir("carve-fragment");
  const std::string source = (dir / "noise.ppm").string();
  const std::string jpeg = (dir / name).string();
  if (!testsupport::HaveTool("convert")) return {};
  // With restart, ImageMagick writes a PPM and cjpeg encodes it with a restart interval of 1; the
  // options argument is not used in this path.
  if (restart) {
    if (!testsupport::HaveTool("cjpeg")) return {};
    testsupport::RunCommand({"convert", "-seed", "7", "-size", "160x160", "xc:gray", "+noise", "Random", source});
    std::vector<std::string> command{"cjpeg", "-quality", "90", "-restart", "1", "-outfile", jpeg, source};
    testsupport::RunCommand(command);
  } else {
    std::vector<std::string> command{"convert", "-seed", "7", "-size", "160x160", "xc:gray", "+noise", "Random"};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(jpeg);
    testsupport::RunCommand(command);
  }
  std::ifstream in(jpeg, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Carves the whole string as one range and keeps every item reported.
std::vector<CarvedItem> Carve(const std::string& disk) {
  auto source = CarveSource::OverBytes({reinterpret_cast<const std::uint8_t*>(disk.data()), disk.size()});
  Carver carver(source, CarveSettings{});
  std::vector<CarvedItem> found;
  carver.Run(
      {{0, static_cast<std::int64_t>(disk.size())}}, [&](const CarvedItem& item) { found.push_back(item); }, nullptr);
  return found;
}

// Concatenates the item's pieces in order, so the result can be compared byte for byte with the
// original file.
std::string Assemble(const std::string& disk, const CarvedItem& item) {
  std::string bytes;
  for (const ByteRange& piece : item.pieces)
    bytes += disk.substr(static_cast<std::size_t>(piece.offset), static_cast<std::size_t>(piece.length));
  return bytes;
}

struct FragmentCase {
  std::string name;
  std::string file;
  std::size_t split;
  std::string decoy;  // a continuation that looks right but is not the file's rest
  int maxQuality;
};

std::vector<FragmentCase> Cases() {
  std::vector<FragmentCase> cases;
  auto flipped = [](std::string rest, std::size_t at) {
    rest[at] ^= 0x10;
    return rest;
  };
  const std::string png = Png();
  // The decoy toggles byte 500 of the rest, which is byte 1524 of the file. For the PNG that byte
  // lies in the IDAT data (bytes 41 to 3040), and for the ZIP in the stored data (bytes 39 to
  // 3038). Either way only the CRC fails.
  cases.push_back({"png", png, 1024, flipped(png.substr(1024), 500), kQualityValidated});
  const std::string zip = Zip();
  cases.push_back({"zip", zip, 1024, flipped(zip.substr(1024), 500), kQualityValidated});
  const std::vector<std::pair<std::string, std::string>> jpegs = {
      {"baseline", MadeJpeg("baseline.jpg", {"-quality", "90"}, false)},
      {"progressive", MadeJpeg("progressive.jpg", {"-quality", "90", "-interlace", "Plane"}, false)},
      {"restart markers", MadeJpeg("restart.jpg", {}, true)}};
  for (const auto& [name, jpeg] : jpegs) {
    // 8192 bytes leave room for the 4096-byte split plus a decoy that starts 512 bytes further
    // into the rest.
    if (jpeg.size() < 8192) continue;
    // A decoy that skips one sector of the rest: the markers still lead to the end of the image.
    cases.push_back({"jpeg " + name, jpeg, 4096, jpeg.substr(4096 + 512), kQualityJoinedByDecoder});
  }
  return cases;
}

TEST(CarveFragments, TheContinuationThatValidatesIsJoined) {
  for (const FragmentCase& c : Cases()) {
    const std::string first = c.file.substr(0, c.split);
    const std::string rest = c.file.substr(c.split);
    const std::string filler = Noise(3072, 3);
    // The true rest right after a gap, and after a decoy that comes first.
    const std::string pad = Noise(512 + (512 - c.decoy.size() % 512) % 512, 4);  // the rest starts at a sector
    for (const std::string& between : {filler, filler + c.decoy + pad}) {
      const std::string disk = first + between + rest + std::string(4096, '\0');
      const auto found = Carve(disk);
      ASSERT_EQ(found.size(), 1u) << c.name;
      const CarvedItem& item = found[0];
      EXPECT_EQ(item.offset, 0) << c.name;
      ASSERT_EQ(item.pieces.size(), 2u) << c.name;
      // The second piece must start exactly where the true rest was placed, after the first piece
      // and the whole gap.
      EXPECT_EQ(item.pieces[1].offset, static_cast<std::int64_t>(c.split + between.size())) << c.name;
      EXPECT_EQ(item.length, static_cast<std::int64_t>(c.file.size())) << c.name;
      EXPECT_TRUE(Assemble(disk, item) == c.file) << c.name;
      EXPECT_EQ(item.quality, c.maxQuality) << c.name;  // below 99 where no checksum covers the file
    }
  }
}

TEST(CarveFragments, AContinuationThatFailsItsChecksIsRefused) {
  for (const FragmentCase& c : Cases()) {
    // Only the decoy follows the gap, so there is no valid continuation and nothing may be carved.
    const std::string disk = c.file.substr(0, c.split) + Noise(3072, 3) + c.decoy + std::string(4096, '\0');
    EXPECT_TRUE(Carve(disk).empty()) << c.name;
    if (!c.name.starts_with("jpeg")) continue;
    // The marker walk alone takes the decoy; decoding its Huffman codes does not.
    auto source = CarveSource::OverBytes({reinterpret_cast<const std::uint8_t*>(disk.data()), disk.size()});
    // The expectations require the marker walk to accept the spliced bytes while scan decoding
    // reports failure with a negative end.
    auto joined = JoinedSource(source, static_cast<std::int64_t>(c.split), 3072);
    EXPECT_TRUE(ValidateJpeg(joined, 0, joined.Size())) << c.name;
    EXPECT_LT(DecodeJpegScans(joined, 0, joined.Size()).end, 0) << c.name;
  }
}

TEST(CarveFragments, WholeJpegsDecodeToTheirEnd) {
  for (const FragmentCase& c : Cases()) {
    if (!c.name.starts_with("jpeg")) continue;
    auto source = CarveSource::OverBytes({reinterpret_cast<const std::uint8_t*>(c.file.data()), c.file.size()});
    const JpegScanResult decoded = DecodeJpegScans(source, 0, source.Size());
    EXPECT_EQ(decoded.end, static_cast<std::int64_t>(c.file.size())) << c.name;
    // Cut short: the failure lies at the cut, where a join would be looked for.
    const std::string cut = c.file.substr(0, c.file.size() / 2) + Noise(4096, 5);
    auto cutSource = CarveSource::OverBytes({reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()});
    const JpegScanResult broken = DecodeJpegScans(cutSource, 0, cutSource.Size());
    EXPECT_LT(broken.end, 0) << c.name;
    EXPECT_GE(broken.failedAt, static_cast<std::int64_t>(c.file.size() / 2 - 64)) << c.name;
  }
}

// The PNG is split at 1024 with a 2048-byte noise gap. A whole-volume carve must report one item
// of the full size and write bytes equal to the PNG.
TEST(CarveFragments, AJoinedFileIsSavedAsOneFile) {
  const std::string png = Png();
  const auto dir = testsupport::ScratchDir("carve-fragment-save");
  const auto image = dir / "raw.img";
  {
    std::ofstream out(image, std::ios::binary);
    out << png.substr(0, 1024) << Noise(2048, 6) << png.substr(1024) << std::string(4096, '\0');
  }
  std::string error;
  const auto letter = DriveTable::Instance().AddImage(image.string(), 0, error);
  ASSERT_TRUE(letter) << error;
  {
    CarveVolume volume;
    CarveSettings settings;
    settings.whole = true;
    ASSERT_EQ(volume.Start(*letter, settings, nullptr, nullptr, nullptr), kErrorNone);
    ASSERT_EQ(volume.Wait(60000), kErrorNone);
    const auto found = testsupport::Enumerate(volume, DefaultEnumOptions());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(+found[0]->lStreamDataSize, static_cast<std::int64_t>(png.size()));
    const auto target = dir / "out";
    std::filesystem::create_directories(target);
    EXPECT_EQ(volume.RecycleEntry(found[0], target.u16string(), false), static_cast<std::int64_t>(png.size()));
    // The carved file is read back under the name the test expects for the first carved PNG.
    std::ifstream in(target / "f0000000000.png", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == png);
  }
  // Removed after the volume's scope has closed, so the volume is destroyed before its drive
  // letter is dropped.
  DriveTable::Instance().Remove(*letter);
}

}  // namespace
}  // namespace fse
