// The engine's diagnostics channel: silent unless FSENGINE_DEBUG=1, then one line per message on
// standard error. Damage found on a volume is reported here, never shown to the user by the engine.
#pragma once

#include <string_view>

namespace fse {

void DebugLog(std::string_view message);
[[nodiscard]] bool DebugLogEnabled();

}  // namespace fse
