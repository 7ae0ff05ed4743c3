// File-type categories of the catalogue the programs share (Data/fileextensions.xml), for `ls --type`.
#pragma once

#include <string>

namespace cli {

// "pictures,documents" → "*.jpg;*.jpeg;...": the extensions of every type of those categories, named by
// their English names in lower case with '-' for blanks ("source-code"). An unknown name or a missing
// catalogue is a UsageError that lists what there is.
[[nodiscard]] std::string CategoryMask(const std::string& names);
// The category names for the help text, lines after the first starting with indent, or a note that
// the catalogue is missing.
[[nodiscard]] std::string CategoryHelp(const std::string& indent);

}  // namespace cli
