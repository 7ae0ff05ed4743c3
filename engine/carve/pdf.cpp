// PDF: from "%PDF-" to the last "%%EOF" that belongs to the document. An incremental update appends
// objects, a cross-reference section and another "%%EOF": after each one the walk looks at what follows
// and goes on while it is more of the document. The last startxref must point at a cross-reference
// table or stream inside the file for the end to count as validated.
#include <cctype>
#include <string>

#include "carve/validators.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

constexpr std::int64_t kLookAhead = 64;
constexpr std::int64_t kTrailerWindow = 1024;

bool IsBlank(std::uint8_t c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == 0;
}

// Text that can only be more of the document: an object ("12 0 obj"), "xref", or a comment line.
bool DocumentContinues(CarveSource& source, std::int64_t position, std::int64_t limit) {
  std::string text;
  for (std::int64_t i = position; i < std::min(limit, position + kLookAhead); ++i) {
    const auto c = source.Byte(i);
    if (!c) break;
    if (text.empty() && (*c == ' ' || *c == '\r' || *c == '\n' || *c == '\t')) continue;
    text += static_cast<char>(*c);
  }
  if (text.starts_with("xref") || (text.starts_with("%") && !text.starts_with("%PDF"))) return true;
  std::size_t i = 0;
  for (int number = 0; number < 2; ++number) {
    const std::size_t first = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) ++i;
    if (i == first || i >= text.size() || text[i] != ' ') return false;
    ++i;
  }
  return text.compare(i, 3, "obj") == 0;
}

// The offset that the last "startxref" before eof names, or -1.
std::int64_t StartXref(CarveSource& source, std::int64_t start, std::int64_t eof) {
  const std::int64_t from = std::max(start, eof - kTrailerWindow);
  std::int64_t found = -1;
  for (std::int64_t at = source.Find(from, eof, "startxref"); at >= 0; at = source.Find(at + 1, eof, "startxref"))
    found = at;
  if (found < 0) return -1;
  std::int64_t value = 0;
  int digits = 0;
  for (std::int64_t i = found + 9; i < eof && digits < 15; ++i) {
    const auto c = source.Byte(i);
    if (!c) return -1;
    if (std::isdigit(*c) != 0) {
      value = value * 10 + (*c - '0');
      ++digits;
    } else if (digits > 0 || !IsBlank(*c)) {
      break;
    }
  }
  return digits == 0 ? -1 : value;
}

bool PointsAtXref(CarveSource& source, std::int64_t start, std::int64_t end, std::int64_t xref) {
  if (xref <= 0 || start + xref >= end) return false;
  if (source.Matches(start + xref, "xref")) return true;
  return DocumentContinues(source, start + xref, end);
}

// A literal string after "/Title" in the document's last part (the info dictionary), ASCII or
// UTF-16BE with its byte-order mark. Escapes other than \( \) \\ are left out.
std::u16string Title(CarveSource& source, std::int64_t start, std::int64_t end) {
  const std::int64_t from = std::max(start, end - 65536);
  std::int64_t at = -1;
  for (std::int64_t hit = source.Find(from, end, "/Title"); hit >= 0; hit = source.Find(hit + 1, end, "/Title"))
    at = hit;
  if (at < 0) return {};
  std::int64_t i = at + 6;
  while (i < end && source.Byte(i) == ' ') ++i;
  if (source.Byte(i) != '(') return {};
  std::string bytes;
  for (++i; i < end && bytes.size() < 512; ++i) {
    auto c = source.Byte(i);
    if (!c || *c == ')') break;
    if (*c == '\\') {
      c = source.Byte(++i);
      if (!c) break;
    }
    bytes += static_cast<char>(*c);
  }
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF) {
    std::u16string text;
    for (std::size_t k = 2; k + 1 < bytes.size(); k += 2)
      text +=
          static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) << 8 | static_cast<unsigned char>(bytes[k + 1]));
    return text;
  }
  std::u16string text;
  for (const char c : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

}  // namespace

std::optional<CarveHit> ValidatePdf(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "%PDF-1.") && !source.Matches(start, "%PDF-2.")) return std::nullopt;
  std::int64_t end = -1;
  std::int64_t eof = -1;
  for (std::int64_t position = start + 8;;) {
    const std::int64_t found = source.Find(position, limit, "%%EOF");
    if (found < 0) break;
    eof = found;
    end = found + 5;
    if (source.Byte(end) == '\r') ++end;
    if (source.Byte(end) == '\n') ++end;
    // Another document's start ends this one.
    const std::int64_t next = source.Find(position, found, "%PDF-");
    if (next >= 0) return std::nullopt;
    if (!DocumentContinues(source, end, limit)) break;
    position = end;
  }
  if (end < 0) return std::nullopt;
  CarveHit hit{end - start};
  if (!PointsAtXref(source, start, end, StartXref(source, start, eof))) hit.quality = kQualityGuessedEnd;
  hit.title = Title(source, start, end);
  return hit;
}

}  // namespace fse
