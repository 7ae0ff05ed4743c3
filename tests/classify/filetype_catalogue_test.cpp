// The file-type catalogue: how its XML is read, looked up and turned into masks, and the catalogue that
// ships with the programs.
#include <gtest/gtest.h>

#include <set>

#include "filetypeclassifier.h"

namespace {

using classify::TFileTypeCategories;

const char* const kSmallCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<catalogue>
  <Languages>
    <en>
      <item id="cat_pic" name="Pictures"/>
      <item id="ft_jpeg" name="JPEG picture"/>
      <item id="ft_png" name="PNG picture"/>
      <item id="ft_only_en" name="Only in English"/>
      <item id="cat_doc" name="Documents"/>
      <item id="ft_text" name="Text"/>
    </en>
    <de>
      <ITEM id="CAT_PIC" name="Bilder"/>
      <item id="ft_jpeg" name="JPEG-Bild"/>
      <item id="ft_png" name="PNG-Bild"/>
      <other id="cat_doc" name="not an item"/>
      <item id="ft_text" name="Text &amp; mehr"/>
    </de>
  </Languages>
  <CATEGORIES>
    <category description="cat_pic">
      <item description="ft_jpeg">jpg; jpeg JPE</item>
      <ITEM description="ft_ignored">never</ITEM>
      <item description="ft_only_en">xyz</item>
      <item description="ft_nowhere">abc</item>
      <item description="ft_png">"p n;g" png;</item>
    </category>
    <note>not a category</note>
    <Category description="cat_doc">
      <item description="ft_text">txt jpg</item>
    </Category>
  </CATEGORIES>
</catalogue>
)";

std::vector<std::string> Descriptions(const classify::TFileTypeCategory& category) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(category.ItemCount()));
  for (int i = 0; i < category.ItemCount(); ++i) texts.push_back(category.Item(i).Description());
  return texts;
}

TEST(FileTypeCatalogue, ReadsLanguageAndCategoriesAsWritten) {
  TFileTypeCategories catalogue;
  catalogue.LoadFromText(kSmallCatalogue, "DE");
  ASSERT_EQ(catalogue.ItemCount(), 2);
  // Language, categories and the language items are found whatever their letter case; a category's
  // types must be named exactly "item".
  EXPECT_EQ(catalogue.Item(0).Name(), "Bilder");
  EXPECT_EQ(catalogue.Item(1).Name(), "Documents");  // <other> in the German table is no item
  // A type without German text shows the English one, one without any text its identifier: never the
  // text of the type before it.
  EXPECT_EQ(Descriptions(catalogue.Item(0)),
            (std::vector<std::string>{"JPEG-Bild", "Only in English", "ft_nowhere", "PNG-Bild"}));
  EXPECT_EQ(Descriptions(catalogue.Item(1)), std::vector<std::string>{"Text & mehr"});
  EXPECT_EQ(catalogue.Item(0).Item(0).Extensions().Entries(), (std::vector<std::string>{"jpg", "jpeg", "JPE"}));
  EXPECT_EQ(catalogue.Item(0).Item(3).Extensions().Entries(), (std::vector<std::string>{"p n;g", "png", ""}));
}

TEST(FileTypeCatalogue, LooksUpExtensionsFirstInFileOrderIgnoringCase) {
  TFileTypeCategories catalogue;
  catalogue.LoadFromText(kSmallCatalogue, "EN");
  const classify::TFileTypeCategory& pictures = catalogue.Item(0);
  ASSERT_NE(pictures.GetItemByExtension("JPG"), nullptr);
  EXPECT_EQ(pictures.GetItemByExtension("JPG")->Description(), "JPEG picture");
  EXPECT_EQ(pictures.GetItemByExtension("jpe"), &pictures.Item(0));
  EXPECT_EQ(pictures.GetItemByExtension("p n;g"), &pictures.Item(3));
  EXPECT_EQ(pictures.GetItemByExtension(""), nullptr);  // the empty entry after "png;" is no extension
  EXPECT_EQ(pictures.GetItemByExtension("txt"), nullptr);
  // jpg is listed by a picture type and by the text type: the first category wins.
  EXPECT_EQ(catalogue.GetCategoryByExtension("jpg"), &pictures);
  EXPECT_EQ(catalogue.GetCategoryByExtension("TXT"), &catalogue.Item(1));
  EXPECT_EQ(catalogue.GetCategoryByExtension("never"), nullptr);
  EXPECT_EQ(catalogue.GetCategoryByExtension(""), nullptr);
}

TEST(FileTypeCatalogue, SplitsAndJoinsExtensionTexts) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  };
  const std::vector<Case> cases = {
      {"jpg; jpeg", {"jpg", "jpeg"}},
      {"jpg;", {"jpg", ""}},
      {"  tif\n\ttiff  ", {"tif", "tiff"}},
      {"a;;b", {"a", "", "b"}},
      {R"("my ext";"a""b" c)", {"my ext", "a\"b", "c"}},
      {"", {}},
      {" ; ", {""}},  // the ';' adds an empty entry only when it is the very last character
  };
  for (const Case& c : cases) EXPECT_EQ(classify::SplitExtensions(c.text), c.entries) << '"' << c.text << '"';
  EXPECT_EQ(classify::JoinExtensions({"jpg", "my ext", "a;b", "q\"t"}), R"(jpg;"my ext";"a;b";"q""t")");
  EXPECT_EQ(classify::SplitExtensions(classify::JoinExtensions({"jpg", "my ext", "a;b", "q\"t"})),
            (std::vector<std::string>{"jpg", "my ext", "a;b", "q\"t"}));
}

TEST(FileTypeCatalogue, MaskOfCheckedTypes) {
  TFileTypeCategories catalogue;
  catalogue.LoadFromText(kSmallCatalogue, "EN");
  const auto& pictures = catalogue.Item(0);
  EXPECT_EQ(classify::ExtensionMask({&pictures.Item(0)}), "*.jpg;*.jpeg;*.JPE;");
  EXPECT_EQ(classify::ExtensionMask({&pictures.Item(3), &catalogue.Item(1).Item(0)}), "*.p n;g;*.png;*.txt;*.jpg;");
  EXPECT_EQ(classify::ExtensionMask({}), "");
}

TEST(FileTypeCatalogue, BrokenOrMissingFilesLeaveItEmpty) {
  TFileTypeCategories catalogue;
  catalogue.LoadFromText(kSmallCatalogue, "EN");
  EXPECT_THROW(catalogue.LoadFromText("<catalogue><categories><category></categories>", "EN"),
               classify::CatalogueError);
  EXPECT_EQ(catalogue.ItemCount(), 0);
  catalogue.LoadFromText(kSmallCatalogue, "EN");
  EXPECT_THROW(catalogue.LoadFromFile("/nonexistent/fileextensions.xml", "EN"), classify::CatalogueError);
  EXPECT_EQ(catalogue.ItemCount(), 0);
  // Without languages or categories the parts are simply empty; an unknown language shows English.
  catalogue.LoadFromText("<c/>", "DE");
  EXPECT_EQ(catalogue.ItemCount(), 0);
  catalogue.LoadFromText(kSmallCatalogue, "FR");
  EXPECT_EQ(catalogue.Item(0).Name(), "Pictures");
}

TEST(FileTypeCatalogue, ShippedCatalogueIsCompleteInBothLanguages) {
  const std::string path = RETRIEVO_SOURCE_DIR "/data/fileextensions.xml";
  for (const char* language : {"EN", "DE"}) {
    TFileTypeCategories catalogue;
    catalogue.LoadFromFile(path, language);
    ASSERT_GE(catalogue.ItemCount(), 12) << language;
    std::set<std::string> extensions;
    for (int c = 0; c < catalogue.ItemCount(); ++c) {
      const auto& category = catalogue.Item(c);
      // An identifier shown as such would mean a missing text.
      EXPECT_EQ(category.Name().rfind("cat_", 0), std::string::npos) << language << " " << category.Name();
      for (int t = 0; t < category.ItemCount(); ++t) {
        const auto& type = category.Item(t);
        EXPECT_EQ(type.Description().rfind("ft_", 0), std::string::npos) << language << " " << type.Description();
        for (const auto& extension : type.Extensions().Entries()) {
          EXPECT_FALSE(extension.empty() || extension.find('.') != std::string::npos) << type.Description();
          extensions.insert(classify::AsciiLower(extension));
        }
      }
    }
    EXPECT_GE(extensions.size(), 300U) << language;
    ASSERT_NE(catalogue.GetCategoryByExtension("JPG"), nullptr);
    EXPECT_EQ(catalogue.GetCategoryByExtension("JPG")->Name(), std::string(language) == "DE" ? "Bilder" : "Pictures");
  }
}

}  // namespace
