/*
 * Lists the carvable types, each with an extension, a signature, a signature offset, a validator
 * and a size limit, and hands out that list through CarveTypes. ParseDateTime turns a camera-style
 * date text into a FILETIME, and TitleForName turns a title into a file-name part.
 */
#include <array>
#include <ctime>

#include "carve/carved_file.h"
#include "carve/validators.h"
#include "fsengine/filetime.h"

namespace fse {
namespace {

using namespace std::literals;

constexpr std::int64_t kMiB = 1 << 20;
// The shift is done in int64, so 4 * kGiB and 64 * kGiB do not overflow.
constexpr std::int64_t kGiB = kMiB << 10;

// One extension may own several signatures, such as tif for both byte orders and mp3 for ID3 and
// frame headers. The sv literals keep embedded NULs in the signature. The elf signature is split
// into two literals because "\x7FELF" would read E as part of the hex escape.
constexpr std::array kTypes = {
    CarveType{"jpg", "\xFF\xD8\xFF"sv, 0, &ValidateJpeg, 256 * kMiB},
    CarveType{"png", "\x89PNG\r\n\x1A\n"sv, 0, &ValidatePng, 256 * kMiB},
    CarveType{"gif", "GIF8"sv, 0, &ValidateGif, 64 * kMiB},
    CarveType{"bmp", "BM"sv, 0, &ValidateBmp, 256 * kMiB},
    CarveType{"tif", "II*\0"sv, 0, &ValidateTiff, kGiB},
    CarveType{"tif", "MM\0*"sv, 0, &ValidateTiff, kGiB},
    CarveType{"ppm", "P6"sv, 0, &ValidatePnm, 512 * kMiB},
    CarveType{"ppm", "P5"sv, 0, &ValidatePnm, 512 * kMiB},
    CarveType{"ppm", "P4"sv, 0, &ValidatePnm, 512 * kMiB},
    CarveType{"xcf", "gimp xcf "sv, 0, &ValidateXcf, kGiB},
    CarveType{"pdf", "%PDF-"sv, 0, &ValidatePdf, kGiB},
    CarveType{"zip", "PK\x03\x04"sv, 0, &ValidateZip, 4 * kGiB},
    CarveType{"gz", "\x1F\x8B\x08"sv, 0, &ValidateGzip, 4 * kGiB},
    CarveType{"7z", "7z\xBC\xAF\x27\x1C"sv, 0, &ValidateSevenZip, 16 * kGiB},
    CarveType{"rar", "Rar!\x1A\x07"sv, 0, &ValidateRar, 16 * kGiB},
    CarveType{"sqlite", "SQLite format 3\0"sv, 0, &ValidateSqlite, 16 * kGiB},
    CarveType{"wav", "RIFF"sv, 0, &ValidateRiff, 4 * kGiB},
    CarveType{"mp3", "ID3"sv, 0, &ValidateMp3, kGiB},
    CarveType{"mp3", "\xFF\xFB"sv, 0, &ValidateMp3, kGiB},
    CarveType{"mp3", "\xFF\xFA"sv, 0, &ValidateMp3, kGiB},
    CarveType{"mp3", "\xFF\xF3"sv, 0, &ValidateMp3, kGiB},
    CarveType{"mp3", "\xFF\xF2"sv, 0, &ValidateMp3, kGiB},
    CarveType{"mp3", "\xFF\xE3"sv, 0, &ValidateMp3, kGiB},
    CarveType{"ogg", "OggS\0"sv, 0, &ValidateOgg, 4 * kGiB},
    CarveType{"flac", "fLaC"sv, 0, &ValidateFlac, 4 * kGiB},
    CarveType{"mp4", "ftyp"sv, 4, &ValidateMp4, 64 * kGiB},
    CarveType{"mkv", "\x1A\x45\xDF\xA3"sv, 0, &ValidateMkv, 64 * kGiB},
    CarveType{"mpg", "\x00\x00\x01\xBA"sv, 0, &ValidateMpeg, 4 * kGiB},
    CarveType{"elf",
              "\x7F"
              "ELF"sv,
              0, &ValidateElf, kGiB},
    CarveType{"exe", "MZ"sv, 0, &ValidatePe, kGiB},
    CarveType{"sh", "#!"sv, 0, &ValidateText, 16 * kMiB},
    CarveType{"xml", "<?xml"sv, 0, &ValidateText, 64 * kMiB},
    CarveType{"html", "<!DOCTYPE"sv, 0, &ValidateText, 64 * kMiB},
    CarveType{"html", "<html"sv, 0, &ValidateText, 64 * kMiB},
    CarveType{"rtf", "{\\rtf"sv, 0, &ValidateText, 256 * kMiB},
};

}  // namespace

std::span<const CarveType> CarveTypes() {
  return kTypes;
}

std::int64_t ParseDateTime(std::string_view text) {
  // "YYYY:MM:DD HH:MM:SS", dashes allowed in the date and a T before the time; fixed widths, digits only.
  constexpr std::string_view kShape = "dddd:dd:dd dd:dd:dd";
  if (text.size() < kShape.size()) return 0;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = text[i];
    // Position 10 takes a space or T, and positions 4 and 7 take ':' or '-'. Example:
    // "2021-07-04T13:05:09" passes, while "2021/07/04" gives 0.
    const bool fits = kShape[i] == 'd'   ? c >= '0' && c <= '9'
                      : i == 10          ? c == ' ' || c == 'T'
                      : i == 4 || i == 7 ? c == ':' || c == '-'
                                         : c == ':';
    if (!fits) return 0;
  }
  const auto number = [text](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  const int hour = number(11, 2);
  const int minute = number(14, 2);
  const int second = number(17, 2);
  // Second 60 allows a leap second. Any day up to 31 passes for every month, and timegm normalises
  // it, so a date such as 2021:02:31 becomes 3 March.
  if (year < 1980 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60)
    return 0;
  // The camera's clock is local time; kept as it reads, as FAT keeps its local times.
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm reads the fields as UTC, so the clock's reading is stored unshifted. The {} initialiser
  // leaves tm_isdst 0.
  return UnixSecondsToFileTime(static_cast<std::int64_t>(timegm(&parts)));
}

// Keeps at most 60 characters and turns controls, DEL and path-reserved characters into '_'. It
// then trims trailing spaces and dots and leading spaces, so " . " yields an empty name.
std::u16string TitleForName(std::u16string_view title) {
  std::u16string name;
  for (const char16_t c : title) {
    if (name.size() >= 60) break;
    const bool bad = c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
                     c == u'<' || c == u'>' || c == u'|' || c == 0x7F;
    name += bad ? u'_' : c;
  }
  while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.pop_back();
  while (!name.empty() && name.front() == u' ') name.erase(0, 1);
  return name;
}

}  // namespace fse
