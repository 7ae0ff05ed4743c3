/*
 * Turns the category names given to --type into a wildcard extension mask, using the shared
 * file-type catalogue with its English names. It also formats the category names for help and
 * error text. Names are compared in their command-line form, lower case with '-' for blanks. The
 * catalogue is loaded anew on each call to CategoryMask or CategoryHelp. A CatalogueError becomes
 * a UsageError for --type, and a "(none: ...)" note in the help text.
 */
#include "file_types.h"

#include <sstream>

#include "arguments.h"
#include "filetypeclassifier.h"
#include "fsengine/program_files.h"

namespace cli {
namespace {

std::string CataloguePath() {
  return fse::SharedFolder() + "/Data/fileextensions.xml";
}

classify::TFileTypeCategories LoadCatalogue() {
  classify::TFileTypeCategories catalogue;
  // English names are loaded because the command-line names are derived from them.
  catalogue.LoadFromFile(CataloguePath(), "EN");
  return catalogue;
}

// "Source code" → "source-code".
std::string CommandLineName(const std::string& name) {
  std::string key = classify::AsciiLower(name);
  for (char& c : key) {
    if (c == ' ') c = '-';
  }
  return key;
}

constexpr std::size_t kHelpWidth = 100;

// The names separated by ", ", each line of at most kHelpWidth characters starting with indent.
std::string NameList(const classify::TFileTypeCategories& catalogue, const std::string& indent = {}) {
  std::string names;
  std::size_t lineLength = indent.size();
  for (int i = 0; i < catalogue.ItemCount(); ++i) {
    // Every name except the last carries a trailing comma.
    const std::string name = CommandLineName(catalogue.Item(i).Name()) + (i + 1 < catalogue.ItemCount() ? "," : "");
    // Lines are wrapped only when an indent is given; without one, as in error messages, all names
    // stay on one line. For example, a line at 95 characters plus a blank plus an 8-character name
    // makes 104, which is over 100, so a new line starts.
    if (i > 0 && !indent.empty() && lineLength + 1 + name.size() > kHelpWidth) {
      names += "\n" + indent;
      lineLength = indent.size();
    } else if (i > 0) {
      names += ' ';
      ++lineLength;
    }
    names += name;
    lineLength += name.size();
  }
  return names;
}

const classify::TFileTypeCategory* FindCategory(const classify::TFileTypeCategories& catalogue,
                                                const std::string& name) {
  // Both sides are converted, so "Source Code", "source code" and "source-code" all find the same
  // category.
  const std::string key = CommandLineName(name);
  for (int i = 0; i < catalogue.ItemCount(); ++i) {
    if (CommandLineName(catalogue.Item(i).Name()) == key) return &catalogue.Item(i);
  }
  return nullptr;
}

}  // namespace

std::string CategoryMask(const std::string& names) {
  classify::TFileTypeCategories catalogue;
  try {
    catalogue = LoadCatalogue();
  } catch (const classify::CatalogueError& error) {
    throw UsageError(std::string("--type needs the file-type catalogue: ") + error.what());
  }
  std::vector<const classify::TFileTypeList*> types;
  std::istringstream list(names);
  std::string name;
  // Each comma-separated piece is looked up as it stands. An empty piece, as in "pictures,,x",
  // finds no category and is reported as unknown.
  while (std::getline(list, name, ',')) {
    const classify::TFileTypeCategory* category = FindCategory(catalogue, name);
    if (category == nullptr) {
      throw UsageError("--type: unknown category '" + name + "' (there are " + NameList(catalogue) + ")");
    }
    for (int i = 0; i < category->ItemCount(); ++i) types.push_back(&category->Item(i));
  }
  // Reached for empty input, or when every named category has no types.
  if (types.empty()) throw UsageError("--type takes category names separated by commas, e.g. pictures,documents");
  return classify::ExtensionMask(types);
}

std::string CategoryHelp(const std::string& indent) {
  try {
    // CategoryHelp does not let a CatalogueError escape; the help text shows the reason instead.
    return NameList(LoadCatalogue(), indent);
  } catch (const classify::CatalogueError& error) {
    return std::string("(none: ") + error.what() + ")";
  }
}

}  // namespace cli
