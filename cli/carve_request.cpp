/*
 * Turns the carving options into a CarveRequest. The --type categories are turned into a mask by
 * CategoryMask, and the '*' and '.' characters are then removed: "*.jpg;*.jpeg;" becomes
 * "jpg;jpeg;".
 */
#include "carve_request.h"

#include "file_types.h"
#include "filters.h"

namespace cli {

CarveRequest CarveRequestOf(const Arguments& args) {
  CarveRequest request;
  request.whole = args.Has("--whole");
  request.keepUnvalidated = args.Has("--keep-unvalidated");
  if (const auto size = args.Value("--min-size")) request.minSize = ParseSize(*size);
  if (const auto types = args.Value("--type")) {
    // The catalogue's mask "*.jpg;*.jpeg" as the library's extension list "jpg;jpeg".
    for (const char c : CategoryMask(*types)) {
      if (c != '*' && c != '.') request.extensions += c;
    }
  }
  return request;
}

void AddCarveOptions(OptionSpec& options) {
  options.withValue.insert({"--type", "--min-size"});
  options.flags.insert({"--whole", "--keep-unvalidated"});
}

}  // namespace cli
