// The filter tests of an enumeration, for the engine's readers and for the programs (the recovery
// program filters recycle-bin entries with them).
#pragma once

#include <cstdint>
#include <string_view>

#include "fsengine/fileSystemDLLHeader.h"

namespace fse {

// The name against a ";"-separated mask list; throws EInvalidMask for a malformed mask.
[[nodiscard]] bool MatchesMaskMulti(std::u16string_view AFileName, std::u16string_view AWildMask);
// The time chosen by eDateType within lDateFrom..lDateTo (an unknown date type lets everything pass).
[[nodiscard]] bool MatchesDate(std::int64_t createTime, std::int64_t alteredTime, std::int64_t readTime,
                               const _EnumOptions* options);
// Every attribute in eCheckFlags in the state eFileFlags asks for.
[[nodiscard]] bool MatchesFlags(bool isdir, std::uint32_t fileflags, const _EnumOptions* options);
// lSizeFrom..lSizeTo (lSizeFrom -1: any size; lSizeTo -1: no upper bound).
[[nodiscard]] bool MatchesSize(std::int64_t size, const _EnumOptions* options);

}  // namespace fse
