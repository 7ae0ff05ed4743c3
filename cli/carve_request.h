// What `carve` and `ls --carve` ask the library to carve, from the command line.
#pragma once

#include <cstdint>
#include <string>

#include "arguments.h"

namespace cli {

struct CarveRequest {
  bool whole = false;
  bool keepUnvalidated = false;
  std::int64_t minSize = 0;
  std::string extensions;  // "jpg;png" from --type; empty: every type
};

// The carving options of a command line: --whole, --type, --min-size, --keep-unvalidated.
[[nodiscard]] CarveRequest CarveRequestOf(const Arguments& args);
// Adds those options to a command's options.
void AddCarveOptions(OptionSpec& options);

}  // namespace cli
