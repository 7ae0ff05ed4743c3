/*
 * Writes engine diagnostics to standard error, but only when FSENGINE_DEBUG is exactly "1".
 */
#include "platform/debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fse {

bool DebugLogEnabled() {
  // Read once, on the first call; later changes to the environment are not seen.
  static const bool enabled = [] {
    const char* value = std::getenv("FSENGINE_DEBUG");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

void DebugLog(std::string_view message) {
  if (!DebugLogEnabled()) return;
  std::fprintf(stderr, "fsengine: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace fse
