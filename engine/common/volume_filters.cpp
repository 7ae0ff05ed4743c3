// The filter tests of the volume: the readers use them in their enumerations; the programs call the
// same tests from the utility library.
#include "common/common_volume.h"
#include "fsengine/entry_filters.h"

namespace fse {

bool TCommonVolume::MatchesMaskMulti(std::u16string_view AFileName, std::u16string_view AWildMask) {
  return fse::MatchesMaskMulti(AFileName, AWildMask);
}

bool TCommonVolume::MatchesDate(std::int64_t createTime, std::int64_t alteredTime, std::int64_t readTime,
                                const _EnumOptions* options) {
  return fse::MatchesDate(createTime, alteredTime, readTime, options);
}

bool TCommonVolume::MatchesFlags(bool isdir, std::uint32_t fileflags, const _EnumOptions* options) {
  return fse::MatchesFlags(isdir, fileflags, options);
}

bool TCommonVolume::MatchesSize(std::int64_t size, const _EnumOptions* options) {
  return fse::MatchesSize(size, options);
}

}  // namespace fse
