// Whole-name wildcard masks: `*` any run of characters, `?` one character, `[a-c]` one character of a
// set, `[!a-c]` one character outside it. Case is ignored for all of Unicode. Several masks may be given
// separated by ";".
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fse {

class EInvalidMask : public std::invalid_argument {
 public:
  explicit EInvalidMask(const std::string& what) : std::invalid_argument(what) {}
};

class NameMask {
 public:
  // Nothing for a malformed mask (a set that is never closed).
  [[nodiscard]] static std::optional<NameMask> Compile(std::u16string_view maskList);
  [[nodiscard]] bool Matches(std::u16string_view name) const;

 private:
  NameMask() = default;
  std::vector<std::u32string> parts_;  // lower-cased masks as code points
};

}  // namespace fse
