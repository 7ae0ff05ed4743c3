// The file-type catalogue: categories (pictures, documents ...) of named file types with their extensions,
// read from the XML data file with the display texts of one language. Free of Qt so that the command line
// program uses the same catalogue as the desktop program's dialog.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace classify {

// A catalogue file that cannot be read or is not well-formed XML.
class CatalogueError : public std::runtime_error {
 public:
  explicit CatalogueError(const std::string& what) : std::runtime_error(what) {}
};

// "jpg; jpeg" → jpg, jpeg; a double quote encloses an entry holding ';' or blanks; a ';' at the very
// end adds an empty entry.
[[nodiscard]] std::vector<std::string> SplitExtensions(std::string_view text);
// The entries joined with ';', those with a blank, ';' or '"' in double quotes.
[[nodiscard]] std::string JoinExtensions(const std::vector<std::string>& entries);
[[nodiscard]] std::string AsciiLower(std::string_view text);

// Extensions without the dot, in file order, found without regard to letter case.
class ExtensionList {
 public:
  void Assign(std::vector<std::string> entries);
  [[nodiscard]] bool Contains(std::string_view extension) const;
  [[nodiscard]] const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
  std::unordered_set<std::string> lowered_;
};

// One entry of a language table: text identifier → display text.
struct TLangId {
  std::string FID;
  std::string FText;
  [[nodiscard]] const std::string& ID() const { return FID; }
  [[nodiscard]] const std::string& Text() const { return FText; }
};

class TFileTypeList {
 public:
  [[nodiscard]] const std::string& Description() const { return FDescription; }
  void SetDescription(std::string text) { FDescription = std::move(text); }
  [[nodiscard]] const ExtensionList& Extensions() const { return FExtensions; }
  ExtensionList& Extensions() { return FExtensions; }

 private:
  std::string FDescription;
  ExtensionList FExtensions;
};

class TFileTypeCategory {
 public:
  explicit TFileTypeCategory(std::string name) : FName(std::move(name)) {}
  [[nodiscard]] const std::string& Name() const { return FName; }
  [[nodiscard]] int ItemCount() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] const TFileTypeList& Item(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }
  TFileTypeList& Add() { return *FItems.emplace_back(std::make_unique<TFileTypeList>()); }
  // The first file type listing the extension; nullptr for none or an empty extension.
  [[nodiscard]] const TFileTypeList* GetItemByExtension(std::string_view extension) const;

 private:
  std::string FName;
  std::vector<std::unique_ptr<TFileTypeList>> FItems;
};

class TFileTypeCategories {
 public:
  // Replaces the content with that of the file, display texts in the language `langid` (EN, DE ...).
  // Throws CatalogueError when the file cannot be read or parsed; the catalogue is then empty.
  void LoadFromFile(const std::string& fname, const std::string& langid);
  // The same from the text of a catalogue.
  void LoadFromText(std::string_view xml, const std::string& langid);

  [[nodiscard]] int ItemCount() const { return static_cast<int>(FCategories.size()); }
  [[nodiscard]] const TFileTypeCategory& Item(int index) const {
    return *FCategories.at(static_cast<std::size_t>(index));
  }
  // The first category, in file order, with a file type listing the extension.
  [[nodiscard]] const TFileTypeCategory* GetCategoryByExtension(std::string_view extension) const;

 private:
  // Display text of an identifier: the loaded language, else English, else the identifier itself.
  [[nodiscard]] std::string GetLangText(const std::string& id) const;

  std::vector<std::unique_ptr<TFileTypeCategory>> FCategories;
  std::vector<TLangId> FLangIDS;
  std::vector<TLangId> fallbackIDS_;
};

// "*.jpg;*.jpeg;" for the non-empty extensions of the types, in order; empty when there are none.
[[nodiscard]] std::string ExtensionMask(const std::vector<const TFileTypeList*>& types);

}  // namespace classify
