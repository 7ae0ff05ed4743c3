/*
 * Checks that semicolon-separated name masks match whole names, ignoring case beyond ASCII, with
 * '*', '?' and bracket sets. Each table row is one call to the static
 * TCommonVolume::MatchesMaskMulti against its expected answer. A separate test covers malformed
 * masks: an unclosed set throws from the matcher and fails to compile through NameMask.
 */
#include <gtest/gtest.h>

#include "common/common_volume.h"

namespace {

using fse::TCommonVolume;

// One row: name is tested against mask, and matches is the answer the call must give.
struct MaskCase {
  const char16_t* name;
  const char16_t* mask;
  bool matches;
};

class NameMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NameMaskTest, MatchesWholeNameIgnoringCase) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(TCommonVolume::MatchesMaskMulti(c.name, c.mask), c.matches);
}

// Rows are named by their index, so a failure is reported by its position in this list.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameMaskTest,
    ::testing::Values(MaskCase{u"Report.DOC", u"*.txt; *.doc", true},  // second part trimmed, case ignored
                      MaskCase{u"a.txt", u";", false},                 // only separators: nothing to match
                      MaskCase{u"a.txt", u" ; ", false}, MaskCase{u"a.txt", u"*", true}, MaskCase{u"", u"*", true},
                      MaskCase{u"noext", u"*.*", false},  // whole-name: needs a dot
                      MaskCase{u"a.b.c", u"*.c", true}, MaskCase{u"abc", u"a?c", true}, MaskCase{u"ac", u"a?c", false},
                      MaskCase{u"abc", u"ab", false},  // no prefix matches
                      MaskCase{u"xabc", u"abc", false}, MaskCase{u"b.txt", u"[a-c].txt", true},
                      MaskCase{u"d.txt", u"[a-c].txt", false}, MaskCase{u"d.txt", u"[!a-c].txt", true},
                      MaskCase{u"B.TXT", u"[a-c].txt", true}, MaskCase{u"ÄRGER.txt", u"ärger.*", true},  // beyond ASCII
                      MaskCase{u"ПРИВЕТ.txt", u"привет.txt", true},
                      MaskCase{u"😀.png", u"?.png", true},  // one character, two UTF-16 units
                      MaskCase{u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*c", false},
                      MaskCase{u"photo 2024.jpeg", u"*.jpg;*.jpeg;*.png", true}),
    [](const auto& row) { return std::to_string(row.index); });

// Compile reports a bad mask through an empty optional; one bad part, as in "*.txt;[a-", spoils
// the whole list.
TEST(NameMask, UnclosedSetIsAnInvalidMask) {
  EXPECT_THROW((void)TCommonVolume::MatchesMaskMulti(u"a", u"[abc"), fse::EInvalidMask);
  EXPECT_FALSE(fse::NameMask::Compile(u"*.txt;[a-").has_value());
  EXPECT_TRUE(fse::NameMask::Compile(u"[a-c]*").has_value());
}

}  // namespace
