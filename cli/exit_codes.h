// Exit codes of retrievo-cli, for scripts (also listed by --help and in the README).
#pragma once

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;      // bad arguments, a destination refused for safety or not creatable
inline constexpr int kExitSource = 2;     // the source, the volume, the library or an entry cannot be used
inline constexpr int kExitPartial = 3;    // done, but some files failed or are partial, or the volume is damaged
inline constexpr int kExitCancelled = 4;  // stopped with Ctrl-C

}  // namespace cli
