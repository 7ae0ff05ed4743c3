// Rows of named fields written as an aligned table, CSV or JSON on standard output. CSV and JSON are
// written as the rows come; the table waits for all rows to align its columns, unless they were measured
// first.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cli {

enum class FieldKind { Text, Number, Boolean };

// Numbers are written without quotes in JSON and right-aligned in the table; Booleans are "yes"/"no"
// in text and true/false in JSON.
struct Field {
  std::string key;
  std::string text;
  FieldKind kind = FieldKind::Text;
};

// A JSON string literal of UTF-8 text, quotes included.
[[nodiscard]] std::string JsonString(const std::string& text);

[[nodiscard]] Field NumberField(std::string key, long long value);
[[nodiscard]] Field BooleanField(std::string key, bool value);
using Row = std::vector<Field>;

// {"key": value, ...} on one line.
[[nodiscard]] std::string JsonObject(const Row& row);

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // Makes room in the table for a row Write will be given, so that it is printed at once rather than kept
  // to the end; CSV and JSON need no room.
  virtual void Measure(const Row& /*row*/) {}
  virtual void Write(const Row& row) = 0;
  // Ends the output (the table prints here).
  virtual void Finish() = 0;
};

// format: "table", "csv" or "json" (UsageError otherwise). The table shows only tableKeys, under
// tableHeaders.
std::unique_ptr<RowWriter> MakeRowWriter(const std::string& format, std::vector<std::string> tableKeys,
                                         std::vector<std::string> tableHeaders, std::FILE* out = stdout);

}  // namespace cli
