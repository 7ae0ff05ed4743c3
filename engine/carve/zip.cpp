// ZIP and the formats built on it: local entries in order, then the central directory, then the
// end-of-central-directory record (after ZIP64's own records when present); the file ends after the
// EOCD's comment. The EOCD must name the central directory where the walk found it, and every member's
// CRC must match its data. The first members and the names tell OOXML, OpenDocument, EPUB and JAR apart.
#include <zlib.h>
#include <algorithm>
#include <string>
#include <vector>

#include "carve/deflate.h"
#include "carve/validators.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

constexpr std::uint64_t kMaxMembers = 1 << 20;
constexpr std::int64_t kMaxTitleSource = 1 << 20;

struct Member {
  std::string name;
  std::int64_t local = 0;  // offset of the local header from the archive's start
  std::uint64_t method = 0;
  std::uint64_t compressed = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};

// Where a member's data starts, after its local header's name and extra field.
std::optional<std::int64_t> DataStart(CarveSource& source, std::int64_t start, const Member& member) {
  const std::int64_t header = start + member.local;
  const auto nameLength = source.Le(header + 26, 2);
  const auto extraLength = source.Le(header + 28, 2);
  if (!nameLength || !extraLength) return std::nullopt;
  return header + 30 + static_cast<std::int64_t>(*nameLength + *extraLength);
}

// The data of a member, inflated when deflated; nothing when it cannot be read or is too large.
std::optional<std::string> MemberData(CarveSource& source, std::int64_t start, const Member& member,
                                      std::uint64_t maxSize) {
  if (member.size > maxSize || member.compressed > maxSize) return std::nullopt;
  const auto data = DataStart(source, start, member);
  std::vector<std::uint8_t> packed(member.compressed);
  if (!data || !source.Get(*data, packed)) return std::nullopt;
  if (member.method == 0) return std::string(packed.begin(), packed.end());
  if (member.method != 8) return std::nullopt;
  std::string out(member.size, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  stream.next_in = packed.data();
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const bool complete = result == Z_STREAM_END && stream.total_out == member.size;
  inflateEnd(&stream);
  if (!complete) return std::nullopt;
  return out;
}

// The CRC-32 of a member's data, inflated when deflated; nothing when the stream does not end within the
// member's packed bytes or does not inflate to its size.
std::optional<std::uint32_t> MemberCrc(CarveSource& source, std::int64_t start, const Member& member) {
  const auto data = DataStart(source, start, member);
  if (!data) return std::nullopt;
  const auto packed = static_cast<std::int64_t>(member.compressed);
  if (member.method == 0) return Crc32Of(source, *data, packed);
  const auto stream = InflateStream(source, *data, *data + packed, member.size);
  if (!stream || stream->size != member.size) return std::nullopt;
  return stream->crc;
}

// Every member's CRC, over its inflated data (stored and deflated members; others are taken as they are).
bool CrcsMatch(CarveSource& source, std::int64_t start, const std::vector<Member>& members) {
  return std::all_of(members.begin(), members.end(), [&](const Member& member) {
    if (member.method != 0 && member.method != 8) return true;
    return MemberCrc(source, start, member) == member.crc;
  });
}

const Member* Named(const std::vector<Member>& members, std::string_view name) {
  for (const Member& member : members) {
    if (member.name == name) return &member;
  }
  return nullptr;
}

std::string KindOf(CarveSource& source, std::int64_t start, const std::vector<Member>& members) {
  if (!members.empty() && members.front().name == "mimetype") {
    const auto mime = MemberData(source, start, members.front(), 256).value_or("");
    if (mime == "application/epub+zip") return "epub";
    if (mime == "application/vnd.oasis.opendocument.text") return "odt";
    if (mime == "application/vnd.oasis.opendocument.spreadsheet") return "ods";
    if (mime == "application/vnd.oasis.opendocument.presentation") return "odp";
    if (mime == "application/vnd.oasis.opendocument.graphics") return "odg";
  }
  if (Named(members, "[Content_Types].xml") != nullptr) {
    if (Named(members, "word/document.xml") != nullptr) return "docx";
    if (Named(members, "xl/workbook.xml") != nullptr) return "xlsx";
    if (Named(members, "ppt/presentation.xml") != nullptr) return "pptx";
  }
  if (Named(members, "AndroidManifest.xml") != nullptr && Named(members, "classes.dex") != nullptr) return "apk";
  if (Named(members, "META-INF/MANIFEST.MF") != nullptr) return "jar";
  return {};
}

std::u16string XmlTitle(const std::string& xml) {
  const std::size_t open = xml.find("<dc:title>");
  if (open == std::string::npos) return {};
  const std::size_t close = xml.find("</dc:title>", open);
  if (close == std::string::npos) return {};
  std::string text = xml.substr(open + 10, close - open - 10);
  for (const auto& [entity, plain] :
       {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string_view(entity).size(), plain);
  }
  return ToUtf16(text);
}

std::u16string DocumentTitle(CarveSource& source, std::int64_t start, const std::vector<Member>& members) {
  for (const std::string_view name : {"docProps/core.xml", "meta.xml"}) {
    if (const Member* member = Named(members, name)) {
      if (const auto xml = MemberData(source, start, *member, kMaxTitleSource)) return XmlTitle(*xml);
    }
  }
  return {};
}

// Skips the local entries; returns the offset of the first central header or -1.
std::int64_t SkipLocalEntries(CarveSource& source, std::int64_t start, std::int64_t limit) {
  std::int64_t position = start;
  for (std::uint64_t count = 0; count < kMaxMembers; ++count) {
    if (source.Matches(position, "PK\x01\x02") || source.Matches(position, "PK\x05\x06")) return position;
    if (!source.Matches(position, "PK\x03\x04")) return -1;
    const auto flags = source.Le(position + 6, 2);
    const auto compressed = source.Le(position + 18, 4);
    const auto nameLength = source.Le(position + 26, 2);
    const auto extraLength = source.Le(position + 28, 2);
    if (!flags || !compressed || !nameLength || !extraLength) return -1;
    const std::int64_t data = position + 30 + static_cast<std::int64_t>(*nameLength + *extraLength);
    if ((*flags & 0x08) != 0 && *compressed == 0) {
      // Sizes follow the data: find the descriptor whose size matches the bytes before it.
      std::int64_t at = data;
      while (true) {
        at = source.Find(at, limit, "PK\x07\x08");
        if (at < 0) return -1;
        if (source.Le(at + 8, 4) == static_cast<std::uint64_t>(at - data)) break;
        ++at;
      }
      position = at + 16;
    } else {
      position = data + static_cast<std::int64_t>(*compressed);
      if ((*flags & 0x08) != 0) position += source.Matches(position, "PK\x07\x08") ? 16 : 12;
    }
    if (position > limit) return -1;
  }
  return -1;
}

}  // namespace

std::optional<CarveHit> ValidateZip(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, "PK\x03\x04")) return std::nullopt;
  const std::int64_t central = SkipLocalEntries(source, start, limit);
  if (central < 0) return std::nullopt;
  std::vector<Member> members;
  std::int64_t position = central;
  while (source.Matches(position, "PK\x01\x02") && members.size() < kMaxMembers) {
    const auto nameLength = source.Le(position + 28, 2);
    const auto extraLength = source.Le(position + 30, 2);
    const auto commentLength = source.Le(position + 32, 2);
    if (!nameLength || !extraLength || !commentLength) return std::nullopt;
    Member member;
    member.method = source.Le(position + 10, 2).value_or(0);
    member.crc = static_cast<std::uint32_t>(source.Le(position + 16, 4).value_or(0));
    member.compressed = source.Le(position + 20, 4).value_or(0);
    member.size = source.Le(position + 24, 4).value_or(0);
    member.local = static_cast<std::int64_t>(source.Le(position + 42, 4).value_or(0));
    member.name.resize(*nameLength);
    if (!source.Get(position + 46, std::span(reinterpret_cast<std::uint8_t*>(member.name.data()), member.name.size())))
      return std::nullopt;
    // A member's data lies before the central directory.
    if (member.local >= central - start ||
        (member.compressed != 0xFFFFFFFF && static_cast<std::uint64_t>(member.local) + 30 + member.compressed >
                                                static_cast<std::uint64_t>(central - start)))
      return std::nullopt;
    members.push_back(std::move(member));
    position += 46 + static_cast<std::int64_t>(*nameLength + *extraLength + *commentLength);
    if (position > limit) return std::nullopt;
  }
  bool zip64 = false;
  if (source.Matches(position, "PK\x06\x06")) {
    const auto size = source.Le(position + 4, 8);
    if (!size || *size > 1 << 20) return std::nullopt;
    position += 12 + static_cast<std::int64_t>(*size);
    if (!source.Matches(position, "PK\x06\x07")) return std::nullopt;
    position += 20;
    zip64 = true;
  }
  if (!source.Matches(position, "PK\x05\x06")) return std::nullopt;
  const auto entries = source.Le(position + 10, 2);
  const auto directoryOffset = source.Le(position + 16, 4);
  const auto commentLength = source.Le(position + 20, 2);
  if (!entries || !directoryOffset || !commentLength) return std::nullopt;
  const std::int64_t end = position + 22 + static_cast<std::int64_t>(*commentLength);
  if (end > limit) return std::nullopt;
  const bool consistent = zip64 || (*directoryOffset == static_cast<std::uint64_t>(central - start) &&
                                    *entries == (members.size() & 0xFFFF));
  if (!consistent) return std::nullopt;
  CarveHit hit{end - start};
  if (!CrcsMatch(source, start, members)) hit.quality = kQualityGuessedEnd;
  hit.extension = KindOf(source, start, members);
  hit.title = DocumentTitle(source, start, members);
  return hit;
}

}  // namespace fse
