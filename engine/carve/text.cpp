// Text files that begin with a known marker (#!, <?xml, <!DOCTYPE html, {\rtf): the file ends where the
// text does: at the first NUL or byte that no text holds, or where UTF-8 breaks. The end is a guess.
#include "carve/validators.h"

namespace fse {

std::optional<CarveHit> ValidateText(CarveSource& source, std::int64_t start, std::int64_t limit) {
  std::string extension;
  if (source.Matches(start, "#!/") || source.Matches(start, "#! /")) {
    extension = "sh";
  } else if (source.Matches(start, "<?xml")) {
    extension = "xml";
  } else if (source.Matches(start, "<!DOCTYPE html") || source.Matches(start, "<!DOCTYPE HTML") ||
             source.Matches(start, "<html")) {
    extension = "html";
  } else if (source.Matches(start, "{\\rtf")) {
    extension = "rtf";
  } else {
    return std::nullopt;
  }
  std::int64_t position = start;
  std::int64_t end = start;  // after the last whole character
  int continuation = 0;
  while (position < limit) {
    const auto c = source.Byte(position);
    if (!c) break;
    if (continuation > 0) {
      if ((*c & 0xC0) != 0x80) break;
      --continuation;
    } else if (*c >= 0xC2 && *c <= 0xF4) {
      continuation = *c >= 0xF0 ? 3 : *c >= 0xE0 ? 2 : 1;
    } else if (*c >= 0x80 || (*c < 0x20 && *c != '\t' && *c != '\n' && *c != '\r' && *c != '\f') || *c == 0x7F) {
      break;
    }
    ++position;
    if (continuation == 0) end = position;
  }
  CarveHit hit{end - start, kQualityGuessedEnd};
  hit.extension = extension;
  return hit;
}

}  // namespace fse
