// The carving validators' end rules on small files made here, and the scan over a buffer holding them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "carve/carve_volume.h"
#include "carve/carved_file.h"
#include "carve/carver.h"
#include "carve/validators.h"
#include "fsengine/fsengine_api.h"
#include "platform/drive_table.h"
#include "support/enumeration.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace fse {
namespace {

using Bytes = std::string;

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string Le16(std::uint16_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
  return Be32(static_cast<std::uint32_t>(data.size())) + body + Be32(crc);
}

std::string Png() {
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", std::string(13, '\1')) + PngChunk("IDAT", "pixels") +
         PngChunk("IEND", "");
}

// A baseline JPEG whose APP1 holds a whole thumbnail (SOI..EOI) and then payload, and whose scan has
// stuffed bytes and a restart marker.
std::string Jpeg(const std::string& payload = {}) {
  const std::string app1 = "Exif" + std::string(2, '\0') + std::string("\xFF\xD8\xFF\xD9", 4) + payload;
  const auto length = static_cast<std::uint16_t>(app1.size() + 2);
  return std::string("\xFF\xD8\xFF\xE1", 4) + std::string{static_cast<char>(length >> 8), static_cast<char>(length)} +
         app1 + std::string("\xFF\xC0\x00\x04\x08\x01", 6) + std::string("\xFF\xDA\x00\x03\x01", 5) +
         std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7) + std::string("\xFF\xD9", 2);
}

std::string Pdf() {
  const std::string first = "%PDF-1.4\n1 0 obj\n<< /Title (First) >>\nendobj\nxref\n0 1\ntrailer\n<<>>\n";
  const std::string update = "2 0 obj\n<< /Title (Second) >>\nendobj\nstartxref\n9\n%%EOF\n";
  return first + "startxref\n9\n%%EOF\n" + update;
}

std::string StoredZip(const std::string& name, const std::string& data) {
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  const std::string sizes =
      Le32(crc) + Le32(static_cast<std::uint32_t>(data.size())) + Le32(static_cast<std::uint32_t>(data.size()));
  const std::string local = std::string("PK\3\4", 4) + Le16(20) + Le16(0) + Le16(0) + Le32(0) + sizes +
                            Le16(static_cast<std::uint16_t>(name.size())) + Le16(0) + name + data;
  const std::string central = std::string("PK\1\2", 4) + Le16(20) + Le16(20) + Le16(0) + Le16(0) + Le32(0) + sizes +
                              Le16(static_cast<std::uint16_t>(name.size())) + Le16(0) + Le16(0) + Le16(0) + Le16(0) +
                              Le32(0) + Le32(0) + name;
  return local + central + std::string("PK\5\6", 4) + Le16(0) + Le16(0) + Le16(1) + Le16(1) +
         Le32(static_cast<std::uint32_t>(central.size())) + Le32(static_cast<std::uint32_t>(local.size())) + Le16(0);
}

std::string Wav() {
  const std::string fmt = "fmt " + Le32(16) + std::string(16, '\1');
  const std::string data = "data" + Le32(3) + "abc";  // odd: one pad byte
  return "RIFF" + Le32(static_cast<std::uint32_t>(4 + fmt.size() + data.size() + 1)) + "WAVE" + fmt + data + '\0';
}

std::optional<CarveHit> Validated(Validator validate, const std::string& file, const std::string& after) {
  const std::string bytes = file + after;
  auto source = CarveSource::OverBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return validate(source, 0, static_cast<std::int64_t>(bytes.size()));
}

struct EndCase {
  const char* name;
  Validator validate;
  std::string file;
  const char* extension;
};

TEST(CarveValidators, EachEndsExactlyWhereItsFileDoes) {
  const std::vector<EndCase> cases = {
      {"png: IEND after every CRC", &ValidatePng, Png(), ""},
      {"jpeg: EOI after the scan, not the thumbnail's", &ValidateJpeg, Jpeg(), ""},
      {"pdf: the incremental update's %%EOF", &ValidatePdf, Pdf(), ""},
      {"zip: the EOCD, odt by its mimetype member", &ValidateZip,
       StoredZip("mimetype", "application/vnd.oasis.opendocument.text"), "odt"},
      {"riff: its size with the pad byte", &ValidateRiff, Wav(), "wav"},
  };
  // What follows a file on a disk: zeros, or the start of something else.
  for (const std::string& after : {std::string(600, '\0'), std::string("garbage \xFF\xD9%%EOF PK\5\6 IEND")}) {
    for (const EndCase& c : cases) {
      const auto hit = Validated(c.validate, c.file, after);
      ASSERT_TRUE(hit.has_value()) << c.name;
      EXPECT_EQ(hit->length, static_cast<std::int64_t>(c.file.size())) << c.name;
      EXPECT_EQ(hit->extension, c.extension) << c.name;
    }
  }
}

TEST(CarveValidators, DamagedFilesAreRejected) {
  std::string png = Png();
  png[20] ^= 1;  // IHDR data: its CRC no longer matches
  EXPECT_FALSE(Validated(&ValidatePng, png, std::string(64, '\0')));
  const std::string jpeg = Jpeg();
  EXPECT_FALSE(Validated(&ValidateJpeg, jpeg.substr(0, jpeg.size() - 2), std::string(64, '\0')));  // no EOI
  std::string zip = StoredZip("a.txt", "hello");
  zip[zip.size() - 6] ^= 1;  // the EOCD names another central directory offset
  EXPECT_FALSE(Validated(&ValidateZip, zip, ""));
  EXPECT_FALSE(Validated(&ValidatePdf, "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n", std::string(64, '\0')));
}

TEST(CarveValidators, PdfTitleAndQualityFromItsTrailer) {
  const auto hit = Validated(&ValidatePdf, Pdf(), "");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->title, u"Second");
  EXPECT_EQ(hit->quality, kQualityValidated);
}

// Dates inside files name the carved files: fixed widths and digits only, anything else is no date.
TEST(CarveValidators, DateTimeOnlyInItsFixedShape) {
  // 2019-06-11 12:34:56 as a FILETIME (100 ns since 1601).
  constexpr std::int64_t kWhen = (1560256496LL + 11644473600LL) * 10000000LL;
  const std::pair<const char*, std::int64_t> cases[] = {
      {"2019:06:11 12:34:56", kWhen}, {"2019-06-11T12:34:56", kWhen}, {"2019:06:11 12:34:56+02:00", kWhen},
      {"2019:6:11 12:34:56", 0},      {" 2019:06:11 12:34:5", 0},     {"2019:06:11 12:34", 0},
      {"2019:13:11 12:34:56", 0},     {"2019:06:11 12-34-56", 0},     {"+019:06:11 12:34:56", 0},
      {"1979:12:31 23:59:59", 0}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseDateTime(text), expected) << text;
}

TEST(Carver, FindsFilesAtSectorStartsAndSkipsWhatTheyHold) {
  // A JPEG whose APP1 holds a PNG at the start of the second sector (a file embedded in another), a
  // PNG, a header that does not validate, and a text file.
  std::string disk(8 * kCarveSectorBytes, '\0');
  const std::size_t lead = Jpeg().find("\xFF\xC0");  // where the payload starts
  const std::string jpeg = Jpeg(std::string(kCarveSectorBytes - lead, 'x') + Png() + std::string(700, 'y'));
  disk.replace(0, jpeg.size(), jpeg);
  disk.replace(4 * kCarveSectorBytes, Png().size(), Png());
  disk.replace(5 * kCarveSectorBytes, 4, "PK\3\4");
  disk.replace(6 * kCarveSectorBytes, 12, "#!/bin/sh\nx\n");
  auto source = CarveSource::OverBytes({reinterpret_cast<const std::uint8_t*>(disk.data()), disk.size()});
  for (const bool keep : {false, true}) {
    CarveSettings settings;
    settings.keepUnvalidated = keep;
    std::vector<CarvedItem> found;
    Carver(source, settings)
        .Run(
            {{0, static_cast<std::int64_t>(disk.size())}}, [&](const CarvedItem& item) { found.push_back(item); },
            nullptr);
    std::vector<std::string> seen;
    for (const auto& item : found) seen.push_back(std::to_string(item.offset / kCarveSectorBytes) + item.extension);
    const std::vector<std::string> expected = keep ? std::vector<std::string>{"0jpg", "4png", "5zip", "6sh"}
                                                   : std::vector<std::string>{"0jpg", "4png", "6sh"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(found.front().length, static_cast<std::int64_t>(jpeg.size()));
    EXPECT_EQ(found.back().length, 12);
  }
}

// Audio of the flac encoder: raw signed little-endian samples in, a .flac file out (nothing when the
// encoder is missing). The signal mixes a tone, noise and silence, so that constant, fixed, LPC and
// verbatim subframes all occur.
std::string FlacFile(const std::string& name, int channels, int bits, const std::vector<std::string>& options) {
  const auto dir = testsupport::ScratchDir("carve-flac");
  const auto raw = dir / (name + ".raw");
  const auto flac = dir / (name + ".flac");
  {
    std::ofstream out(raw, std::ios::binary);
    std::uint32_t noise = 12345;
    for (int i = 0; i < 30000; ++i) {
      noise = noise * 1103515245u + 12345u;
      const int tone = static_cast<int>(3000 * ((i / 40) % 2 == 0 ? 1 : -1));
      const int value = i < 8000 ? 0 : i < 20000 ? tone + static_cast<int>(noise >> 22) : static_cast<int>(noise >> 8);
      for (int c = 0; c < channels; ++c) {
        const int sample = (c == 0 ? value : value / 2) >> (bits == 16 ? 8 : 0);
        for (int b = 0; b < bits / 8; ++b) out.put(static_cast<char>(sample >> (8 * b)));
      }
    }
  }
  std::vector<std::string> argv = {"flac",
                                   "--silent",
                                   "--force",
                                   "--force-raw-format",
                                   "--endian=little",
                                   "--sign=signed",
                                   "--channels=" + std::to_string(channels),
                                   "--bps=" + std::to_string(bits),
                                   "--sample-rate=44100",
                                   "-o",
                                   flac.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(raw.string());
  if (testsupport::RunCommand(argv).exitCode != 0) return {};
  std::ifstream in(flac, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CarveValidators, FlacEndsAfterItsTotalSamplesOrItsLastFrame) {
  if (!testsupport::HaveTool("flac")) GTEST_SKIP() << "the flac encoder is needed";
  struct FlacCase {
    const char* name;
    int channels;
    int bits;
    std::vector<std::string> options;
  };
  const std::vector<FlacCase> cases = {
      {"mono16-fast", 1, 16, {"-0"}},
      {"stereo16-best", 2, 16, {"-8", "--tag=TITLE=Song"}},
      {"stereo24", 2, 24, {"-5", "--blocksize=1152"}},
      {"six-channels", 6, 16, {"-5"}},
  };
  for (const FlacCase& c : cases) {
    const std::string file = FlacFile(c.name, c.channels, c.bits, c.options);
    ASSERT_FALSE(file.empty()) << c.name;
    for (const std::string& after : {std::string(4096, '\0'), std::string("fLaC\xFF\xF8 garbage") + file}) {
      const auto hit = Validated(&ValidateFlac, file, after);
      ASSERT_TRUE(hit) << c.name;
      EXPECT_EQ(hit->length, static_cast<std::int64_t>(file.size())) << c.name;
      EXPECT_EQ(hit->quality, kQualityValidated) << c.name;
    }
    // Without the total in STREAMINFO the last frame that checks out ends the file.
    std::string unknown = file;
    const std::size_t total = 8 + 13;  // STREAMINFO's total samples: the low 4 bits of byte 13, bytes 14..17
    unknown[total] = static_cast<char>(unknown[total] & 0xF0);
    std::fill(unknown.begin() + total + 1, unknown.begin() + total + 5, '\0');
    const auto open = Validated(&ValidateFlac, unknown, std::string(4096, '\0'));
    ASSERT_TRUE(open) << c.name;
    EXPECT_EQ(open->length, static_cast<std::int64_t>(file.size())) << c.name;
    EXPECT_EQ(open->quality, kQualitySizeField) << c.name;
    // A damaged frame: the walk stops before it, and the end counts as guessed.
    std::string damaged = file;
    damaged[file.size() * 2 / 3] ^= 0x10;
    const auto cut = Validated(&ValidateFlac, damaged, std::string(4096, '\0'));
    ASSERT_TRUE(cut) << c.name;
    EXPECT_LT(cut->length, static_cast<std::int64_t>(file.size() * 2 / 3)) << c.name;
    EXPECT_EQ(cut->quality, kQualityGuessedEnd) << c.name;
  }
  const auto titled = Validated(&ValidateFlac, FlacFile("titled", 2, 16, {"--tag=TITLE=Song"}), "");
  ASSERT_TRUE(titled);
  EXPECT_EQ(titled->title, u"Song");
  EXPECT_FALSE(Validated(&ValidateFlac, std::string("fLaC\x80\0\0\x22", 8) + std::string(34, '\0'), ""))
      << "a STREAMINFO of zeros";
}

// An XCF file written from the format's published description: an RGB layer of 70x10 pixels (two
// tiles) whose hierarchy has a dummy level after its tiles, and, when asked, a channel whose tiles close
// the file. Pointers are 64-bit from version 11 on; tiles are stored plain (0), run-length (1) or zlib (2).
class XcfBuilder {
 public:
  XcfBuilder(int version, int compression) : version_(version), compression_(compression) {}

  std::string Build(bool withChannel) {
    char tag[16];
    std::snprintf(tag, sizeof tag, version_ == 0 ? "file" : "v%03d", version_);
    bytes_ = "gimp xcf " + std::string(tag) + '\0' + Be32(70) + Be32(10) + Be32(0);
    if (version_ >= 4) bytes_ += Be32(150);
    bytes_ += Be32(17) + Be32(1) + static_cast<char>(compression_) + Be32(0) + Be32(0);
    const std::size_t layerPointer = Pointer();
    Pointer();
    const std::size_t channelPointer = Pointer();
    if (withChannel) Pointer();
    Patch(layerPointer);
    bytes_ += Be32(70) + Be32(10) + Be32(0) + Be32(11) + std::string("Background", 11) + Be32(0) + Be32(0);
    const std::size_t hierarchy = Pointer();
    Pointer();  // no layer mask
    Patch(hierarchy);
    Hierarchy(3, true);
    if (withChannel) {
      Patch(channelPointer);
      bytes_ += Be32(70) + Be32(10) + Be32(5) + std::string("Mask", 5) + Be32(0) + Be32(0);
      const std::size_t channelHierarchy = Pointer();
      Patch(channelHierarchy);
      Hierarchy(1, false);
    }
    return bytes_;
  }

 private:
  std::size_t Pointer() {
    bytes_ += std::string(version_ >= 11 ? 8 : 4, '\0');
    return bytes_.size() - (version_ >= 11 ? 8 : 4);
  }
  // Points the pointer at `at` to the end of what was written so far.
  void Patch(std::size_t at) {
    const std::uint64_t value = bytes_.size();
    const int width = version_ >= 11 ? 8 : 4;
    for (int i = 0; i < width; ++i) bytes_[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
  }

  void Hierarchy(int bpp, bool dummyLevel) {
    bytes_ += Be32(70) + Be32(10) + Be32(static_cast<std::uint32_t>(bpp));
    const std::size_t level = Pointer();
    const std::size_t dummy = dummyLevel ? Pointer() : 0;
    Pointer();
    Patch(level);
    bytes_ += Be32(70) + Be32(10);
    const std::size_t first = Pointer();
    const std::size_t second = Pointer();
    Pointer();
    Patch(first);
    bytes_ += Tile(0, 64, bpp);
    Patch(second);
    bytes_ += Tile(64, 6, bpp);
    if (dummyLevel) {
      // As the painting program writes it: the empty tile list ends with 32 bits even in 64-bit files.
      Patch(dummy);
      bytes_ += Be32(35) + Be32(5) + Be32(0);
    }
  }

  // Channel 0 mixes literals and runs, channel 1 is one long run, channel 2 runs of four.
  static char Pixel(int x, int y, int channel) {
    if (channel == 1) return 9;
    if (channel == 2) return static_cast<char>(x / 4);
    return static_cast<char>(x < 30 ? 5 : x * 13 + y);
  }

  std::string Tile(int left, int width, int bpp) const {
    std::string planar;
    std::string interleaved;
    for (int c = 0; c < bpp; ++c) {
      for (int y = 0; y < 10; ++y) {
        for (int x = left; x < left + width; ++x) planar += Pixel(x, y, c);
      }
    }
    for (int y = 0; y < 10; ++y) {
      for (int x = left; x < left + width; ++x) {
        for (int c = 0; c < bpp; ++c) interleaved += Pixel(x, y, c);
      }
    }
    if (compression_ == 0) return interleaved;
    if (compression_ == 2) {
      uLongf length = compressBound(interleaved.size());
      std::string packed(length, '\0');
      compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(interleaved.data()),
               interleaved.size());
      return packed.substr(0, length);
    }
    std::string out;
    const std::size_t perChannel = planar.size() / static_cast<std::size_t>(bpp);
    for (int c = 0; c < bpp; ++c) out += Rle(planar.substr(c * perChannel, perChannel));
    return out;
  }

  // Runs of equal bytes (short, or long past 127) and literal stretches (short, or long past 127).
  static std::string Rle(const std::string& data) {
    std::string out;
    for (std::size_t i = 0; i < data.size();) {
      std::size_t run = 1;
      while (i + run < data.size() && data[i + run] == data[i]) ++run;
      if (run >= 2) {
        out += run <= 127 ? std::string{static_cast<char>(run - 1)}
                          : std::string{'\x7F', static_cast<char>(run >> 8), static_cast<char>(run)};
        out += data[i];
        i += run;
        continue;
      }
      std::size_t literal = 1;
      while (i + literal < data.size() &&
             (i + literal + 1 >= data.size() || data[i + literal] != data[i + literal + 1]))
        ++literal;
      out += literal <= 127 ? std::string{static_cast<char>(256 - literal)}
                            : std::string{'\x80', static_cast<char>(literal >> 8), static_cast<char>(literal)};
      out += data.substr(i, literal);
      i += literal;
    }
    return out;
  }

  int version_;
  int compression_;
  std::string bytes_;
};

TEST(CarveValidators, XcfEndsAtItsHighestStructure) {
  struct XcfCase {
    const char* name;
    int version;
    int compression;
    bool channel;  // its tiles end the file; without it the layer's dummy level does
  };
  const std::vector<XcfCase> cases = {
      {"v0, run-length, ends in a tile", 0, 1, true},
      {"v11, zlib, ends in a tile", 11, 2, true},
      {"v3, plain, ends in a dummy level", 3, 0, false},
      {"v11, run-length, ends in a dummy level", 11, 1, false},
  };
  for (const XcfCase& c : cases) {
    const std::string file = XcfBuilder(c.version, c.compression).Build(c.channel);
    for (const std::string& after : {std::string(600, '\0'), std::string(600, '\xFF')}) {
      const auto hit = Validated(&ValidateXcf, file, after);
      ASSERT_TRUE(hit) << c.name;
      EXPECT_EQ(hit->length, static_cast<std::int64_t>(file.size())) << c.name;
    }
    // A tile pointer past the end of what can belong to the file, and a last tile cut short.
    EXPECT_FALSE(Validated(&ValidateXcf, file.substr(0, file.size() - 1), "")) << c.name;
  }
  // Files the painting program wrote (Debian's forensics samples, when installed).
  for (const char* path : {"/usr/share/forensics-samples/original-files/pic1/debian.xcf",
                           "/usr/share/forensics-samples/original-files/pic2/d-debian.xcf"}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    const auto hit = Validated(&ValidateXcf, file, std::string(600, '\0'));
    ASSERT_TRUE(hit) << path;
    EXPECT_EQ(hit->length, static_cast<std::int64_t>(file.size())) << path;
  }
  std::string broken = XcfBuilder(0, 1).Build(true);
  broken[13] = 'x';  // the version tag's terminator
  EXPECT_FALSE(Validated(&ValidateXcf, broken, std::string(64, '\0')));
}

// Stops the carve at the first file it reports.
FseBool FSE_CALL StopAtFirstFile(int32_t status, const char16*, int64_t, int64_t, void* user) {
  auto& files = *static_cast<int*>(user);
  if (status == FSE_PROGRESS_CARVED_FILE) ++files;
  return files > 0 ? 1 : 0;
}

TEST(CarveVolume, StoppedCarveKeepsTheFilesFoundBeforeTheStop) {
  // A raw image with a PDF in its first block and another far behind it.
  const auto image = testsupport::ScratchDir("carve-stop") / "raw.img";
  {
    std::ofstream out(image, std::ios::binary);
    out << Pdf();
    out.seekp(8 << 20);
    out << Pdf() << std::string(4096, '\0');
  }
  std::string error;
  const auto letter = DriveTable::Instance().AddImage(image.string(), 0, error);
  ASSERT_TRUE(letter) << error;
  int files = 0;
  {
    CarveVolume volume;
    CarveSettings settings;
    settings.whole = true;
    ASSERT_EQ(volume.Start(*letter, settings, nullptr, &StopAtFirstFile, &files), kErrorNone);
    EXPECT_EQ(volume.Wait(60000), kErrorCancelled);
    const auto found = testsupport::Enumerate(volume, DefaultEnumOptions());
    ASSERT_EQ(found.size(), 1u) << "only the file before the stop";
    EXPECT_EQ(+found[0]->lEntryID, 0);
    EXPECT_EQ(+found[0]->lStreamDataSize, static_cast<std::int64_t>(Pdf().size()));
  }
  DriveTable::Instance().Remove(*letter);
  EXPECT_EQ(files, 1);
}

TEST(CarveFolders, TopFolderAndTheFolderOfEachExtension) {
  const auto folders =
      CarveFolders::Parse(u"Gefunden|Bilder=JPG;png|Archive=zip;jpg|Sonstige=*|a\\b/c=gif|=exe|..=pdf");
  ASSERT_TRUE(folders);
  EXPECT_EQ(folders->top, u"Gefunden");
  const std::pair<std::string, std::u16string> cases[] = {
      {"jpg", u"Bilder"},                                            // the first folder naming an extension keeps it
      {"png", u"Bilder"},   {"zip", u"Archive"}, {"gif", u"a_b_c"},  // one folder: no separators
      {"pdf", u"_"},                                                 // no way up
      {"exe", u"Sonstige"},                                          // a folder without a name names nothing
      {"mp3", u"Sonstige"}};                                         // "*": the rest
  for (const auto& [extension, folder] : cases) EXPECT_EQ(folders->FolderOf(extension), folder) << extension;
  EXPECT_EQ(CarveFolders::Parse(u"Top|Bilder=jpg")->FolderOf("mp3"), u"mp3") << "without \"*\" a folder per type";
  EXPECT_FALSE(CarveFolders::Parse(u""));
  EXPECT_FALSE(CarveFolders::Parse(u"|Bilder=jpg"));
}

TEST(CarveVolume, FilesGoInTheFoldersTheCallerNames) {
  const auto image = testsupport::ScratchDir("carve-folders") / "raw.img";
  {
    std::ofstream out(image, std::ios::binary);
    out << Pdf() << std::string(4096, '\0');
  }
  std::string error;
  const auto letter = DriveTable::Instance().AddImage(image.string(), 0, error);
  ASSERT_TRUE(letter) << error;
  {
    CarveVolume volume;
    volume.SetFolders(*CarveFolders::Parse(u"Gefunden|Dokumente=pdf|Sonstige=*"));
    CarveSettings settings;
    settings.whole = true;
    ASSERT_EQ(volume.Start(*letter, settings, nullptr, nullptr, nullptr), kErrorNone);
    ASSERT_EQ(volume.Wait(60000), kErrorNone);
    const auto found = testsupport::Enumerate(volume, DefaultEnumOptions());
    ASSERT_EQ(found.size(), 1u);
    // The folder as the file systems' readers give theirs: without the closing backslash.
    EXPECT_EQ(std::u16string(found[0]->strFolder), std::u16string(1, *letter) + u":\\Gefunden\\Dokumente");
  }
  DriveTable::Instance().Remove(*letter);
}

}  // namespace
}  // namespace fse
