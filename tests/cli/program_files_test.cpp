// Where the programs find Data/, Graphics/ and the help pages: the same lookup for all of them, in the
// build tree, in a copied folder and installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fsengine/program_files.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
  std::string name;
  std::vector<std::string> folders;  // made below the root
  std::string program;               // the program's folder
  std::string expected;              // the shared folder
};

TEST(ProgramFiles, SharedFolderOwnFolderFirstThenInstalledShare) {
  const std::vector<Layout> layouts = {
      {"build tree", {"bin/Data", "bin/Graphics"}, "bin", "bin"},
      {"command line only", {"bin/Data"}, "bin", "bin"},
      {"copied folder", {"copy/Graphics"}, "copy", "copy"},
      {"installed", {"usr/bin", "usr/share/retrievo/Data"}, "usr/bin", "usr/share/retrievo"},
      {"own folder before share", {"usr/bin/Data", "usr/share/retrievo/Data"}, "usr/bin", "usr/bin"},
      {"nothing shipped", {"lonely"}, "lonely", "lonely"},
  };
  for (const auto& layout : layouts) {
    const fs::path root = testsupport::ScratchDir("program-files") / layout.name;
    fs::remove_all(root);
    for (const auto& folder : layout.folders) fs::create_directories(root / folder);
    EXPECT_EQ(fs::path(fse::SharedFolderOf((root / layout.program).string())), root / layout.expected) << layout.name;
  }
}

}  // namespace
