// What the retrievo-cli tests share: fixture images as the program sees them, CSV listings, manifests.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "support/test_images.h"

namespace clitest {

using CsvRow = std::map<std::string, std::string>;

// The rows of a CSV listing, keyed by the header's column names.
std::vector<CsvRow> ParseCsv(const std::string& text);

// The "path" column of rows made from volume paths ("C:\docs\a.txt") as manifest paths ("\docs\a.txt").
std::string ManifestPath(const CsvRow& row);

// Manifest rows of deleted (not overwritten) files and streams with content.
std::vector<testsupport::ManifestRow> DeletedWithContent(const std::string& fixture);

// The file a recovery writes for a manifest path below the destination.
std::filesystem::path RecoveredPath(const std::filesystem::path& destination, const std::string& manifestPath);

}  // namespace clitest
