// `retrievo-cli ls --type`: the file-type categories of the catalogue next to the program as name masks.
#include <gtest/gtest.h>

#include <set>

#include "cli_test_support.h"

namespace {

// Prepends `ls <image> -r` and appends `--format csv`, so the caller's flags sit between them. It
// expects exit code 0 and returns only the name column as a set. Entries with the same name in
// different folders therefore count once.
std::set<std::string> ListedNames(const std::filesystem::path& image, std::vector<std::string> args) {
  args.insert(args.begin(), {"ls", image.string(), "-r"});
  args.insert(args.end(), {"--format", "csv"});
  const auto run = clitest::RunCli(args);
  EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(args) << "\n" << run.err;
  std::set<std::string> names;
  for (const auto& row : clitest::ParseCsv(run.out)) names.insert(row.at("name"));
  return names;
}

// Category names are matched whatever their case, as "Video" shows, and several may be joined by
// commas. The pictures set shows that a category's masks take both ".JPG" and ".jpg".
TEST(CliFileTypes, CategoriesBecomeMasks) {
  REQUIRE_FIXTURE(fat, "fat16-basic");
  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  EXPECT_EQ(ListedNames(fat, {"--type", "pictures"}),
            (std::set<std::string>{"_MG_0001.JPG", "Holiday at the Beach.jpg", "_humb01.jpg"}));
  EXPECT_EQ(ListedNames(ntfs, {"--type", "Video,archives"}),
            (std::set<std::string>{"video-a.mpg", "video-b.mpg", "movie.mkv", "backup.zip"}));
  // A category and a mask: an entry passes when either matches.
  EXPECT_EQ(ListedNames(ntfs, {"--type", "disk-images", "--mask", "*.thm"}),
            (std::set<std::string>{"disk.vhd", "old-disk.vhd", "random.bin", "filler.bin", "img_0001.raw",
                                   "img_0002.raw", "img_0001.thm"}));
}

// One unknown name among known ones fails the whole command with exit code 1. The message quotes
// that name and also lists the known categories, "source-code" among them.
TEST(CliFileTypes, UnknownCategoryListsTheKnownOnes) {
  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  const auto run = clitest::RunCli({"ls", ntfs.string(), "--type", "pictures,holidays"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("unknown category 'holidays'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("source-code"), std::string::npos) << run.err;
}

// The help for `ls` ends with exit code 0 and prints each category name on standard output.
TEST(CliFileTypes, HelpListsTheCategories) {
  const auto run = clitest::RunCli({"ls", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* category : {"pictures", "documents", "spreadsheets", "e-mail", "disk-images"}) {
    EXPECT_NE(run.out.find(category), std::string::npos) << category << "\n" << run.out;
  }
}

}  // namespace
