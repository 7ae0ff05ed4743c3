#include "bodyfile.h"

#include "text.h"

namespace cli {
namespace {

constexpr std::uint32_t kAttributeReadOnly = 0x1;

// The format has no escape for its separator: a '|' (or a line break) in a name would shift the
// columns, so it is written as '?'.
std::string Field(std::string text) {
  for (char& c : text) {
    if (c == '|' || static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return text;
}

std::string Mode(const _ItemData& entry) {
  const bool readOnly = (entry.dwFileFlags & kAttributeReadOnly) != 0;
  const std::string permissions = readOnly ? "r-xr-xr-x" : "rwxrwxrwx";
  return entry.bisDirectory != 0 ? "d/d" + permissions : "r/r" + permissions;
}

}  // namespace

std::string BodyFileLine(const _ItemData& entry) {
  // Records whose name is lost have no path, only their made-up name.
  std::string name = Utf8(entry.strFullPath != nullptr ? entry.strFullPath : entry.strFileName);
  if (entry.strDataStreamName != nullptr && entry.strDataStreamName[0] != 0) {
    name += ":" + Utf8(entry.strDataStreamName);
  }
  if (entry.bisDeleted != 0) name += " (deleted)";
  const std::int64_t size = entry.bisDirectory != 0 ? 0 : entry.lStreamDataSize;
  return "0|" + Field(name) + "|" + std::to_string(entry.lEntryID) + "-" + std::to_string(entry.lEntryIDEx) + "|" +
         Mode(entry) + "|0|0|" + std::to_string(size) + "|" +
         std::to_string(UnixTimeOfLocalFileTime(entry.lLastReadTime)) + "|" +
         std::to_string(UnixTimeOfLocalFileTime(entry.lModifiedTime)) + "|0|" +
         std::to_string(UnixTimeOfLocalFileTime(entry.lCreateTime));
}

}  // namespace cli
