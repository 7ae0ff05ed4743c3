// What a validator makes of a header hit, and the table of the types the carver knows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "carve/carve_source.h"

namespace fse {

// Quality of a file whose structure was walked from start to end (with CRCs where the format has them).
inline constexpr int kQualityValidated = 100;
// The end was found by a size field or a last structure without a closing mark.
inline constexpr int kQualitySizeField = 90;
// The end was guessed (the text stopped, the walk ran into something else).
inline constexpr int kQualityGuessedEnd = 60;
// Only the header is known.
inline constexpr int kQualityHeaderOnly = 0;

struct CarveHit {
  std::int64_t length = 0;
  int quality = kQualityValidated;
  std::string extension;  // set when the content tells a more precise type (docx in a zip, mov in mp4)
  std::u16string title;   // a title the content carries (a document's, an MP3 tag's)
  std::int64_t time = 0;  // a time the content carries, local FILETIME (a photo's EXIF date)
};

// Walks the file starting at start; limit is the first offset that cannot belong to it. Nothing when
// the bytes are not a file of the type.
using Validator = std::optional<CarveHit> (*)(CarveSource& source, std::int64_t start, std::int64_t limit);

struct CarveType {
  std::string_view extension;  // also the name of its folder, unless the hit names a finer type
  std::string_view header;     // bytes at headerOffset of the file's first sector
  int headerOffset;
  Validator validate;
  std::int64_t maxSize;  // how far a file of the type may reach
};

// Every type, in the order their headers are tried.
[[nodiscard]] std::span<const CarveType> CarveTypes();

// Local FILETIME of "YYYY:MM:DD HH:MM:SS" (EXIF) or "YYYY-MM-DDTHH:MM:SS" (documents); 0 when malformed.
[[nodiscard]] std::int64_t ParseDateTime(std::string_view text);
// A title as part of a file name: what a file system cannot hold becomes '_', at most 60 characters.
[[nodiscard]] std::u16string TitleForName(std::u16string_view title);

}  // namespace fse
