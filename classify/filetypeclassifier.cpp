/*
 * Parses the XML file-type catalogue with expat into an in-memory element tree, then reads the
 * language tables under <languages> and the categories under <categories>. Each category's <item>
 * elements become file types: the item's text is split into extensions by SplitExtensions, and its
 * description is translated through GetLangText. The language tables must be loaded before the
 * categories, because each category name and description is translated while it is added.
 * Extension lookups ignore letter case through each ExtensionList's lower-cased set.
 * JoinExtensions turns a list back into the text form for display, and ExtensionMask turns checked
 * types into a search mask.
 */
#include "filetypeclassifier.h"

#include <expat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace classify {
namespace {

// The catalogue ships with the program and holds a few hundred types; anything far larger is not one.
constexpr std::size_t kMaxCatalogueBytes = std::size_t{16} * 1024 * 1024;
// Limit on how many elements may be open at once; deeper elements are not stored.
constexpr int kMaxDepth = 64;

// Node of the parsed tree. Each parent owns its children through unique_ptr. `text` collects all
// character data, including blanks and line breaks, across every chunk expat delivers.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<std::unique_ptr<XmlElement>> children;

  // An absent attribute and an empty one both give an empty string.
  [[nodiscard]] std::string Attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
  }
  // The first child whose name equals `lowerName` when lower-cased.
  [[nodiscard]] const XmlElement* Child(const std::string& lowerName) const {
    for (const auto& child : children) {
      if (AsciiLower(child->name) == lowerName) return child.get();
    }
    return nullptr;
  }
};

// `root` is the document element, filled in place. `open` is the stack of open elements; a null
// entry marks an element that is being skipped, so that every EndElement still has something to
// pop.
struct ParseState {
  XmlElement root;
  std::vector<XmlElement*> open;
  bool tooDeep = false;
};

// At the depth limit it pushes a null placeholder instead of building an element and records the
// overflow, which ParseXml reports once parsing has ended. When the stack is empty, the element
// being opened is the root itself.
void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* state = static_cast<ParseState*>(data);
  if (state->open.size() >= kMaxDepth) {
    state->tooDeep = true;
    state->open.push_back(nullptr);
    return;
  }
  XmlElement* element = &state->root;
  if (!state->open.empty()) {
    XmlElement* parent = state->open.back();
    element = parent == nullptr ? nullptr : parent->children.emplace_back(std::make_unique<XmlElement>()).get();
  }
  if (element != nullptr) {
    element->name = name;
    // expat passes attributes as a null-terminated array of alternating names and values; the map
    // keeps one value per name.
    for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
      element->attributes[attributes[i]] = attributes[i + 1];
    }
  }
  state->open.push_back(element);
}

// Pops exactly one entry for each push in StartElement, placeholders included, so the stack stays
// balanced.
void XMLCALL EndElement(void* data, const XML_Char* /*name*/) {
  static_cast<ParseState*>(data)->open.pop_back();
}

// Text inside a skipped element (null top of stack) is dropped.
void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
  auto* state = static_cast<ParseState*>(data);
  if (!state->open.empty() && state->open.back() != nullptr && length > 0) {
    state->open.back()->text.append(text, static_cast<std::size_t>(length));
  }
}

// The size check comes before the `int` cast in XML_Parse: 16 MiB fits into an int. The whole text
// is parsed in one final call, and the parser is freed by its unique_ptr even when an exception is
// thrown. The depth error is raised only after the parse succeeded.
XmlElement ParseXml(std::string_view xml) {
  if (xml.size() > kMaxCatalogueBytes) throw CatalogueError("the file-type catalogue is too large");
  ParseState state;
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                       &XML_ParserFree);
  if (!parser) throw CatalogueError("no memory for the XML parser");
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), &StartElement, &EndElement);
  XML_SetCharacterDataHandler(parser.get(), &CharacterData);
  if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_ERROR) {
    std::ostringstream message;
    message << "the file-type catalogue is not valid XML: " << XML_ErrorString(XML_GetErrorCode(parser.get()))
            << " at line " << XML_GetCurrentLineNumber(parser.get());
    throw CatalogueError(message.str());
  }
  if (state.tooDeep) throw CatalogueError("the file-type catalogue nests its elements too deeply");
  return std::move(state.root);
}

// Reads <languages><LANG><item id name/>...; the language element is matched by its lower-cased
// name. A missing section or language gives an empty table, and duplicate ids are kept in file
// order.
std::vector<TLangId> LanguageTable(const XmlElement& root, const std::string& langid) {
  std::vector<TLangId> table;
  const XmlElement* languages = root.Child("languages");
  const XmlElement* language = languages == nullptr ? nullptr : languages->Child(AsciiLower(langid));
  if (language == nullptr) return table;
  for (const auto& item : language->children) {
    if (AsciiLower(item->name) == "item") table.push_back({item->Attribute("id"), item->Attribute("name")});
  }
  return table;
}

// Linear search that ignores case; the first match wins. The pointer stays valid only while the
// table is unchanged.
const std::string* FindText(const std::vector<TLangId>& table, const std::string& lowerId) {
  for (const TLangId& entry : table) {
    if (AsciiLower(entry.ID()) == lowerId) return &entry.Text();
  }
  return nullptr;
}

// Control characters and space. `c > 0` excludes NUL and, where char is signed, every byte of 0x80
// and above, so UTF-8 sequences never count as blank.
bool IsBlank(char c) {
  return c > 0 && c <= ' ';
}

}  // namespace

// Only A–Z are changed; UTF-8 bytes pass through as they are.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// An unquoted entry ends at a blank or ';', so "jpg jpeg" also gives two entries. Trace `"a;b";
// png;`: the quoted "a;b", then "png", then an empty entry for the final ';'. A quote left open
// runs to the end of the text.
std::vector<std::string> SplitExtensions(std::string_view text) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && IsBlank(text[at])) ++at;
  };
  skipBlanks();
  while (at < text.size()) {
    std::string entry;
    if (text[at] == '"') {
      // Quoted: a doubled quote stands for one; the entry ends at the closing quote.
      for (++at; at < text.size(); ++at) {
        if (text[at] != '"') {
          entry += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          entry += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      while (at < text.size() && !IsBlank(text[at]) && text[at] != ';') entry += text[at++];
    }
    entries.push_back(std::move(entry));
    skipBlanks();
    if (at < text.size() && text[at] == ';') {
      // The empty entry lets "jpg;" survive a trip through JoinExtensions and back.
      if (at + 1 == text.size()) entries.emplace_back();
      ++at;
      skipBlanks();
    }
  }
  return entries;
}

// Trace [jpg, a"b] → `jpg;"a""b"`, which SplitExtensions reads back as the same two entries.
std::string JoinExtensions(const std::vector<std::string>& entries) {
  std::string joined;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += ';';
    const std::string& entry = entries[i];
    if (entry.find_first_of(" ;\"") == std::string::npos) {
      joined += entry;
      continue;
    }
    joined += '"';
    for (const char c : entry) joined += c == '"' ? std::string("\"\"") : std::string(1, c);
    joined += '"';
  }
  return joined;
}

// Keeps the entries unchanged for display and a lower-cased set for lookup; duplicates that differ
// only in case collapse into one set entry.
void ExtensionList::Assign(std::vector<std::string> entries) {
  entries_ = std::move(entries);
  lowered_.clear();
  for (const auto& entry : entries_) lowered_.insert(AsciiLower(entry));
}

// An empty extension matches an empty entry, so callers that must not match one reject it first.
bool ExtensionList::Contains(std::string_view extension) const {
  return lowered_.contains(AsciiLower(extension));
}

const TFileTypeList* TFileTypeCategory::GetItemByExtension(std::string_view extension) const {
  if (extension.empty()) return nullptr;
  for (const auto& item : FItems) {
    if (item->Extensions().Contains(extension)) return item.get();
  }
  return nullptr;
}

// Clears the catalogue before opening the file, so it is empty when reading throws.
void TFileTypeCategories::LoadFromFile(const std::string& fname, const std::string& langid) {
  FCategories.clear();
  FLangIDS.clear();
  fallbackIDS_.clear();
  std::ifstream file(fname, std::ios::binary);
  if (!file) throw CatalogueError("cannot read the file-type catalogue " + fname);
  std::ostringstream content;
  content << file.rdbuf();
  LoadFromText(content.str(), langid);
}

// Clears first, so a parse error leaves the catalogue empty. The English fallback table is read
// only for another language.
void TFileTypeCategories::LoadFromText(std::string_view xml, const std::string& langid) {
  FCategories.clear();
  FLangIDS.clear();
  fallbackIDS_.clear();
  const XmlElement root = ParseXml(xml);
  FLangIDS = LanguageTable(root, langid);
  if (AsciiLower(langid) != "en") fallbackIDS_ = LanguageTable(root, "en");
  const XmlElement* categories = root.Child("categories");
  if (categories == nullptr) return;
  for (const auto& element : categories->children) {
    if (AsciiLower(element->name) != "category") continue;
    auto& category =
        *FCategories.emplace_back(std::make_unique<TFileTypeCategory>(GetLangText(element->Attribute("description"))));
    for (const auto& item : element->children) {
      if (item->name != "item") continue;
      TFileTypeList& type = category.Add();
      type.Extensions().Assign(SplitExtensions(item->text));
      type.SetDescription(GetLangText(item->Attribute("description")));
    }
  }
}

const TFileTypeCategory* TFileTypeCategories::GetCategoryByExtension(std::string_view extension) const {
  if (extension.empty()) return nullptr;
  for (const auto& category : FCategories) {
    if (category->GetItemByExtension(extension) != nullptr) return category.get();
  }
  return nullptr;
}

// Trace for "pics" with German loaded: the German text if there is one, else the English text,
// else "pics" itself with its original case.
std::string TFileTypeCategories::GetLangText(const std::string& id) const {
  const std::string lowerId = AsciiLower(id);
  if (const std::string* text = FindText(FLangIDS, lowerId)) return *text;
  if (const std::string* text = FindText(fallbackIDS_, lowerId)) return *text;
  return id;
}

// Trace [jpg, ""] and [png] → "*.jpg;*.png;": the empty entry is skipped, and every extension gets
// its own trailing ';'.
std::string ExtensionMask(const std::vector<const TFileTypeList*>& types) {
  std::string mask;
  for (const TFileTypeList* type : types) {
    for (const std::string& extension : type->Extensions().Entries()) {
      if (!extension.empty()) mask += "*." + extension + ";";
    }
  }
  return mask;
}

}  // namespace classify
