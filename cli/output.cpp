#include "output.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "arguments.h"

namespace cli {
namespace {

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Control characters in names would move the cursor of a terminal: shown as '?'.
std::string Printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

std::string JsonValue(const Field& field) {
  switch (field.kind) {
    case FieldKind::Number: return field.text.empty() ? "null" : field.text;
    case FieldKind::Boolean: return field.text == "yes" ? "true" : "false";
    case FieldKind::Text: break;
  }
  return JsonString(field.text);
}

class JsonWriter : public RowWriter {
 public:
  explicit JsonWriter(std::FILE* out) : out_(out) {}
  void Write(const Row& row) override {
    std::fputs(first_ ? "[\n  " : ",\n  ", out_);
    first_ = false;
    std::fputs(JsonObject(row).c_str(), out_);
  }
  void Finish() override { std::fputs(first_ ? "[]\n" : "\n]\n", out_); }

 private:
  std::FILE* out_;
  bool first_ = true;
};

class CsvWriter : public RowWriter {
 public:
  explicit CsvWriter(std::FILE* out) : out_(out) {}
  void Write(const Row& row) override {
    if (!headerDone_) {
      WriteLine(row, true);
      headerDone_ = true;
    }
    WriteLine(row, false);
  }
  void Finish() override {}

 private:
  void WriteLine(const Row& row, bool header) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::fprintf(out_, "%s%s", i == 0 ? "" : ",", CsvCell(header ? row[i].key : row[i].text).c_str());
    }
    std::fputs("\r\n", out_);
  }
  std::FILE* out_;
  bool headerDone_ = false;
};

class TableWriter : public RowWriter {
 public:
  TableWriter(std::vector<std::string> keys, std::vector<std::string> headers, std::FILE* out)
      : keys_(std::move(keys)), headers_(std::move(headers)), out_(out), kinds_(keys_.size(), FieldKind::Text) {
    for (const auto& header : headers_) widths_.push_back(Width(header));
  }
  // A listing of a whole volume may have a row for each of hundreds of thousands of entries. Measured
  // first, rows are printed as they come; otherwise each is kept as its shown texts only, one after the
  // other (a shown text holds no zero byte), until Finish.
  void Measure(const Row& row) override {
    measured_ = true;
    Shown(row);
  }
  void Write(const Row& row) override {
    std::string cells = Shown(row);
    if (measured_) {
      if (!headerPrinted_) PrintHeader();
      PrintRow(cells);
    } else {
      rows_.push_back(std::move(cells));
    }
  }
  void Finish() override {
    if (!headerPrinted_) PrintHeader();
    for (const auto& row : rows_) PrintRow(row);
  }

 private:
  // One very long name must not push every other column off the screen: the table shows its start and
  // end around an ellipsis (json and csv keep the whole text).
  static std::string Shorten(const std::string& text) {
    constexpr std::size_t kMaxColumn = 60;
    if (Width(text) <= kMaxColumn) return text;
    const std::size_t keep = (kMaxColumn - 1) / 2;
    return CharactersFrom(text, 0, keep) + "…" + CharactersFrom(text, Width(text) - keep, keep);
  }
  static std::string CharactersFrom(const std::string& text, std::size_t first, std::size_t count) {
    std::string out;
    std::size_t index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
      if (lead && i != 0) ++index;
      if (index >= first && index < first + count) out += text[i];
    }
    return out;
  }
  // Characters, not bytes, so that UTF-8 names keep the columns aligned.
  static std::size_t Width(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }
  // The row's shown texts in the table's columns, each ended by a zero byte; the columns grow to hold them.
  std::string Shown(const Row& row) {
    std::string cells;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      const auto it = std::find_if(row.begin(), row.end(), [this, i](const Field& f) { return f.key == keys_[i]; });
      if (it != row.end()) {
        const std::string text = Shorten(Printable(it->text));
        kinds_[i] = it->kind;
        widths_[i] = std::max(widths_[i], Width(text));
        cells += text;
      }
      cells += '\0';
    }
    return cells;
  }
  void PrintHeader() {
    headerPrinted_ = true;
    PrintLine({headers_.begin(), headers_.end()}, std::vector<FieldKind>(headers_.size(), FieldKind::Text));
  }
  void PrintRow(std::string_view row) {
    std::vector<std::string_view> cells;
    for (std::size_t start = 0; start < row.size();) {
      const std::size_t end = row.find('\0', start);
      cells.push_back(row.substr(start, end - start));
      start = end + 1;
    }
    PrintLine(cells, kinds_);
  }
  void PrintLine(const std::vector<std::string_view>& cells, const std::vector<FieldKind>& kinds) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string pad(widths_[i] - Width(cells[i]), ' ');
      if (i != 0) line += "  ";
      if (kinds[i] == FieldKind::Number) line += pad;
      line += cells[i];
      if (kinds[i] != FieldKind::Number && i + 1 != cells.size()) line += pad;
    }
    std::fprintf(out_, "%s\n", line.c_str());
  }

  std::vector<std::string> keys_;
  std::vector<std::string> headers_;
  std::FILE* out_;
  std::vector<FieldKind> kinds_;  // of each column, as its rows give it
  std::vector<std::size_t> widths_;
  std::vector<std::string> rows_;  // each row's texts, each ended by a zero byte
  bool measured_ = false;
  bool headerPrinted_ = false;
};

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonObject(const Row& row) {
  std::string out = "{";
  for (std::size_t i = 0; i < row.size(); ++i) {
    out += (i == 0 ? "" : ", ") + JsonString(row[i].key) + ": " + JsonValue(row[i]);
  }
  return out + "}";
}

Field NumberField(std::string key, long long value) {
  return {std::move(key), std::to_string(value), FieldKind::Number};
}

Field BooleanField(std::string key, bool value) {
  return {std::move(key), value ? "yes" : "no", FieldKind::Boolean};
}

std::unique_ptr<RowWriter> MakeRowWriter(const std::string& format, std::vector<std::string> tableKeys,
                                         std::vector<std::string> tableHeaders, std::FILE* out) {
  if (format == "json") return std::make_unique<JsonWriter>(out);
  if (format == "csv") return std::make_unique<CsvWriter>(out);
  if (format == "table") return std::make_unique<TableWriter>(std::move(tableKeys), std::move(tableHeaders), out);
  throw UsageError("--format takes table, csv or json");
}

}  // namespace cli
