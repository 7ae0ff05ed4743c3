// Text files that begin with a known marker (#!, <?xml, <!DOCTYPE html, {\rtf): the file ends where the
// text does: at the first NUL or byte that no text holds, or where UTF-8 breaks. The end is a guess.
#include <array>
#include <utility>

#include "carve/validators.h"

namespace fse {
namespace {

// Bytes that stand for themselves in text: printable ASCII and the usual white space.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (const char c : {'\t', '\n', '\r', '\f'}) plain[static_cast<unsigned char>(c)] = true;
  return plain;
}();

CarveHit TextHit(std::int64_t length, std::string extension) {
  CarveHit hit{length, kQualityGuessedEnd};
  hit.extension = std::move(extension);
  return hit;
}

}  // namespace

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
  std::int64_t end = start;  // after the last whole character
  int continuation = 0;
  // Whether c continues the text (a UTF-8 character may take several bytes).
  auto text = [&continuation](std::uint8_t c) {
    if (continuation > 0) {
      if ((c & 0xC0) != 0x80) return false;
      --continuation;
    } else if (c >= 0xC2 && c <= 0xF4) {
      continuation = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    } else if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) {
      return false;
    }
    return true;
  };
  for (std::int64_t position = start; position < limit;) {
    const auto bytes = source.View(position, limit - position, 1);
    if (bytes.empty()) break;
    for (std::size_t i = 0; i < bytes.size();) {
      // Runs of plain ASCII, most of any text, without the UTF-8 state.
      std::size_t plain = i;
      while (continuation == 0 && plain < bytes.size() && kPlain[bytes[plain]]) ++plain;
      if (plain > i) {
        position += static_cast<std::int64_t>(plain - i);
        end = position;
        i = plain;
        continue;
      }
      if (!text(bytes[i])) return TextHit(end - start, extension);
      ++position;
      ++i;
      if (continuation == 0) end = position;
    }
  }
  return TextHit(end - start, extension);
}

}  // namespace fse
