/*
 * Tests one directory entry against the enumeration options: by wildcard name, by one chosen
 * timestamp, by attribute flags and by size. Each test reads only its own part of _EnumOptions.
 */
#include "fsengine/entry_filters.h"

#include "fsengine/name_mask.h"

namespace fse {
namespace {

// Attribute bits tested for each flag, in the order the tests run; 0 stands for "is a folder".
struct FlagTest {
  int member;
  std::uint32_t attribute;
};
constexpr FlagTest kFlagTests[] = {
    {ff_system, 0x4},       {ff_hidden, 0x2},    {ff_archiv, 0x20},  {ff_encrypted, 0x4000},
    {ff_compressed, 0x800}, {ff_directory, 0x0}, {ff_sparse, 0x200}, {ff_readonly, 0x1},
};

}  // namespace

bool MatchesMaskMulti(std::u16string_view AFileName, std::u16string_view AWildMask) {
  const auto mask = NameMask::Compile(AWildMask);
  // The mask is compiled on every call, and a set left unclosed, as in "[ab", makes Compile fail.
  if (!mask) throw EInvalidMask("invalid file name mask");
  return mask->Matches(AFileName);
}

bool MatchesDate(std::int64_t createTime, std::int64_t alteredTime, std::int64_t readTime,
                 const _EnumOptions* options) {
  std::int64_t time = 0;
  switch (options->eDateType) {
    case dt_created: time = createTime; break;
    case dt_lastmodified: time = alteredTime; break;
    case dt_lastread: time = readTime; break;
    // Any other date type means no date filter.
    default: return true;
  }
  return options->lDateFrom <= time && time <= options->lDateTo;
}

bool MatchesFlags(bool isdir, std::uint32_t fileflags, const _EnumOptions* options) {
  for (const FlagTest& test : kFlagTests) {
    const std::uint8_t bit = FSE_SET_BIT(test.member);
    if ((options->eCheckFlags & bit) == 0) continue;
    // ff_directory is judged by isdir and every other flag by its attribute bit. A flag whose bit
    // is clear in eCheckFlags is skipped.
    const bool state = test.member == ff_directory ? isdir : (fileflags & test.attribute) != 0;
    const bool required = (options->eFileFlags & bit) != 0;
    if (state != required) return false;
  }
  return true;
}

bool MatchesSize(std::int64_t size, const _EnumOptions* options) {
  // A negative lower bound turns the test off, and an upper bound of -1 means no upper limit, so
  // from 100 to -1 passes any size of 100 or more.
  if (options->lSizeFrom < 0) return true;
  return options->lSizeFrom <= size && (options->lSizeTo == -1 || size <= options->lSizeTo);
}

}  // namespace fse
