// SQLite: page size times page count from the database header, when the header's count is current
// (its version-valid-for number equals the change counter).
#include "carve/validators.h"

namespace fse {

std::optional<CarveHit> ValidateSqlite(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start, std::string_view("SQLite format 3\0", 16))) return std::nullopt;
  const auto pageSizeField = source.Be(start + 16, 2);
  const auto changes = source.Be(start + 24, 4);
  const auto pages = source.Be(start + 28, 4);
  const auto validFor = source.Be(start + 92, 4);
  if (!pageSizeField || !changes || !pages || !validFor) return std::nullopt;
  const std::int64_t pageSize = *pageSizeField == 1 ? 65536 : static_cast<std::int64_t>(*pageSizeField);
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || *pages == 0 || *changes != *validFor) return std::nullopt;
  const std::int64_t length = pageSize * static_cast<std::int64_t>(*pages);
  if (start + length > limit) return std::nullopt;
  return CarveHit{length, kQualitySizeField};
}

}  // namespace fse
