// Shares of a whole as whole percentages, the way qualities are rated.
#pragma once

#include <cstdint>

namespace fse {

// 100 * part / whole rounded to the nearest integer, halves to the even neighbour; whole > 0.
[[nodiscard]] inline std::int32_t PercentHalfEven(std::int64_t part, std::int64_t whole) {
  const std::int64_t quotient = 100 * part / whole;
  const std::int64_t twiceRemainder = 2 * (100 * part % whole);
  const bool up = twiceRemainder > whole || (twiceRemainder == whole && quotient % 2 != 0);
  return static_cast<std::int32_t>(up ? quotient + 1 : quotient);
}

}  // namespace fse
