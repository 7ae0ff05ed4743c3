#include "fsengine/name_mask.h"

#include "fsengine/wide_string.h"

namespace fse {
namespace {

// Matches one character against the set that starts after '[' at mask[i]; advances i past ']'.
// Nothing when the set is not closed.
std::optional<bool> MatchSet(const std::u32string& mask, std::size_t& i, char32_t c) {
  bool negate = false;
  if (i < mask.size() && mask[i] == U'!') {
    negate = true;
    ++i;
  }
  bool found = false;
  bool first = true;
  while (i < mask.size() && (mask[i] != U']' || first)) {
    first = false;
    const char32_t low = mask[i];
    if (i + 2 < mask.size() && mask[i + 1] == U'-' && mask[i + 2] != U']') {
      if (c >= low && c <= mask[i + 2]) found = true;
      i += 3;
    } else {
      if (c == low) found = true;
      ++i;
    }
  }
  if (i >= mask.size()) return std::nullopt;
  ++i;  // ']'
  return found != negate;
}

// Checks that every set in the mask is closed, so that matching never meets a malformed mask.
bool WellFormed(const std::u32string& mask) {
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != U'[') continue;
    std::size_t j = i + 1;
    if (!MatchSet(mask, j, 0)) return false;
    i = j - 1;
  }
  return true;
}

// Wildcard match with backtracking to the last '*': linear for masks with one star, never exponential.
bool MatchOne(const std::u32string& mask, const std::u32string& name) {
  std::size_t m = 0;
  std::size_t n = 0;
  std::size_t starMask = std::u32string::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == U'*') {
      starMask = ++m;
      starName = n;
      continue;
    }
    if (m < mask.size()) {
      if (mask[m] == U'?') {
        ++m;
        ++n;
        continue;
      }
      if (mask[m] == U'[') {
        std::size_t next = m + 1;
        if (MatchSet(mask, next, name[n]).value_or(false)) {
          m = next;
          ++n;
          continue;
        }
      } else if (mask[m] == name[n]) {
        ++m;
        ++n;
        continue;
      }
    }
    if (starMask == std::u32string::npos) return false;
    m = starMask;
    n = ++starName;
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  return m == mask.size();
}

std::u32string LowerCodePoints(std::u16string_view text) {
  std::u32string out = ToCodePoints(text);
  for (char32_t& c : out) c = ToLowerCodePoint(c);
  return out;
}

}  // namespace

std::optional<NameMask> NameMask::Compile(std::u16string_view maskList) {
  NameMask result;
  if (maskList.find(u';') == std::u16string_view::npos) {
    result.parts_.push_back(LowerCodePoints(maskList));
  } else {
    std::size_t start = 0;
    while (start <= maskList.size()) {
      const std::size_t end = std::min(maskList.find(u';', start), maskList.size());
      std::u16string_view part = maskList.substr(start, end - start);
      // Trim blanks and control characters at both ends.
      while (!part.empty() && part.front() <= u' ') part.remove_prefix(1);
      while (!part.empty() && part.back() <= u' ') part.remove_suffix(1);
      if (!part.empty()) result.parts_.push_back(LowerCodePoints(part));
      start = end + 1;
    }
  }
  for (const auto& part : result.parts_) {
    if (!WellFormed(part)) return std::nullopt;
  }
  return result;
}

bool NameMask::Matches(std::u16string_view name) const {
  if (parts_.empty()) return false;
  const std::u32string lowered = LowerCodePoints(name);
  for (const auto& part : parts_) {
    if (MatchOne(part, lowered)) return true;
  }
  return false;
}

}  // namespace fse
