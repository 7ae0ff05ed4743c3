/*
 * Helpers that read the CLI's CSV listings and map manifest paths to files. ParseCsv takes the
 * first line as the header and keys the cells of every later line by its names. ManifestPath and
 * RecoveredPath convert Windows-style backslash paths, first dropping a drive letter and then
 * building a path below a destination.
 */
#include "cli_test_support.h"

namespace clitest {
namespace {

// Reads one record from pos and leaves pos just past its newline. A doubled quote inside quotes
// gives one quote, commas and newlines inside quotes stay in the cell, and a CR outside quotes is
// dropped. Because it starts with one empty cell, an empty line gives {""}. Example: a,"b""c"
// gives {"a", "b\"c"}.
std::vector<std::string> CsvLine(const std::string& text, std::size_t& pos) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (quoted) {
      if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
        cells.back() += '"';
        ++pos;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else if (c == '\n') {
      ++pos;
      break;
    } else if (c != '\r') {
      cells.back() += c;
    }
  }
  return cells;
}

}  // namespace

std::vector<CsvRow> ParseCsv(const std::string& text) {
  std::size_t pos = 0;
  const auto header = CsvLine(text, pos);
  std::vector<CsvRow> rows;
  // A trailing newline leaves pos at the end, so it adds no empty row.
  while (pos < text.size()) {
    const auto cells = CsvLine(text, pos);
    CsvRow row;
    // Cells beyond the header are dropped, and columns a short line lacks are missing from the
    // row, so at() on them throws.
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ManifestPath(const CsvRow& row) {
  const std::string& path = row.at("path");
  // "C:\docs\a.txt" becomes "\docs\a.txt"; a path without a colon as its second character is
  // returned unchanged.
  return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

std::vector<testsupport::ManifestRow> DeletedWithContent(const std::string& fixture) {
  std::vector<testsupport::ManifestRow> rows;
  for (const auto& row : testsupport::LoadManifest(fixture)) {
    if (row.state == "deleted" && row.kind != "dir" && row.size > 0) rows.push_back(row);
  }
  return rows;
}

std::filesystem::path RecoveredPath(const std::filesystem::path& destination, const std::string& manifestPath) {
  std::filesystem::path path = destination;
  std::string part;
  // The appended backslash flushes the last part. Empty parts from a leading or doubled backslash
  // are skipped, so "\docs\a.txt" below /out gives /out/docs/a.txt.
  for (const char c : manifestPath + "\\") {
    if (c == '\\') {
      if (!part.empty()) path /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  return path;
}

}  // namespace clitest
