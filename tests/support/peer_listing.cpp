/*
 * Splits body-file text into lines and '|' fields and keeps only lines with exactly 11 fields,
 * keyed by their name without the drive. Lines written by the program have '\' turned into '/'.
 * Lines from the peer tool lose the entries it makes up itself.
 */
#include "support/peer_listing.h"

#include <algorithm>
#include <sstream>

namespace testsupport {

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

BodyLines ParseBodyFile(const std::string& text, bool ours) {
  BodyLines lines;
  for (const auto& line : SplitFields(text, '\n')) {
    auto fields = SplitFields(line, '|');
    // Lines with any other field count, such as a blank trailing line, are dropped.
    if (fields.size() != 11) continue;
    if (ours) std::replace(fields[kBodyName].begin(), fields[kBodyName].end(), '\\', '/');
    // The image's drive letter is whichever was free (a device on the machine may hold C:).
    if (fields[kBodyName].size() >= 2 && fields[kBodyName][1] == ':') fields[kBodyName].erase(0, 2);
    const std::string& name = fields[kBodyName];
    if (!ours && (name.find(" ($FILE_NAME)") != std::string::npos || name.find("/$OrphanFiles") != std::string::npos ||
                  name.ends_with("/$MBR") || name.ends_with("/$FAT1") || name.ends_with("/$FAT2") ||
                  name.find("(Volume Label Entry)") != std::string::npos)) {
      continue;
    }
    lines.emplace(name, fields);
  }
  return lines;
}

}  // namespace testsupport
