#include "bodyfile.h"

#include "entries.h"
#include "text.h"

namespace cli {
namespace {

// The peers show read-only and system entries without write permission, and on NTFS hidden ones too.
constexpr std::uint32_t kAttributeReadOnly = 0x1;
constexpr std::uint32_t kAttributeHidden = 0x2;
constexpr std::uint32_t kAttributeSystem = 0x4;

// The format has no escape for its separator: a '|' (or a line break) in a name would shift the
// columns, so it is written as '?'.
std::string Field(std::string text) {
  for (char& c : text) {
    if (c == '|' || static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return text;
}

std::string Mode(const _ItemData& entry, bool ntfs) {
  const std::uint32_t withoutWrite = kAttributeReadOnly | kAttributeSystem | (ntfs ? kAttributeHidden : 0u);
  const bool readOnly = (entry.dwFileFlags & withoutWrite) != 0;
  const std::string permissions = readOnly ? "r-xr-xr-x" : "rwxrwxrwx";
  const char type = entry.bisDirectory != 0 ? 'd' : 'r';
  const char nameType = ntfs && entry.bisDeleted != 0 ? '-' : type;
  return std::string{nameType, '/', type} + permissions;
}

std::string Seconds(std::int64_t localFileTime) {
  return std::to_string(UnixTimeOfLocalFileTime(localFileTime));
}

}  // namespace

std::string AddressText(const _EntryDetails& details) {
  if (details.address == 0) return {};
  std::string text = std::to_string(details.address);
  if (details.attributeType != 0) {
    text += "-" + std::to_string(details.attributeType) + "-" + std::to_string(details.attributeId);
  }
  return text;
}

std::string BodyFileLine(const _ItemData& entry, const _EntryDetails& details, bool ntfs) {
  // Records whose name is lost have no path, only their made-up name.
  std::string name = EntryPath(entry);
  if (entry.strDataStreamName != nullptr && entry.strDataStreamName[0] != 0) {
    name += ":" + Utf8(entry.strDataStreamName);
  }
  if (entry.bisDeleted != 0) name += " (deleted)";
  const std::string address = AddressText(details);
  return "0|" + Field(name) + "|" + (address.empty() ? "0" : address) + "|" + Mode(entry, ntfs) + "|0|0|" +
         std::to_string(details.size) + "|" + Seconds(entry.lLastReadTime) + "|" + Seconds(entry.lModifiedTime) + "|" +
         Seconds(details.changeTime) + "|" + Seconds(entry.lCreateTime);
}

}  // namespace cli
