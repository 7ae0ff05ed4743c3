// The carving validators' end rules on small files made here, and the scan over a buffer holding them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "carve/carver.h"
#include "carve/validators.h"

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

}  // namespace
}  // namespace fse
