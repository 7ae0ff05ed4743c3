// The engine tests' way to a drive letter: the process's drive table, which only the engine itself has.
#include <filesystem>

#include "platform/drive_table.h"
#include "support/test_images.h"

namespace fs = std::filesystem;

namespace testsupport {

char16_t DriveLetterFor(const fs::path& image) {
  auto& table = fse::DriveTable::Instance();
  const std::string wanted = fs::absolute(image).lexically_normal();
  for (const auto& drive : table.List()) {
    if (drive.path == wanted) return drive.letter;
  }
  std::string error;
  const auto letter = table.AddImage(wanted, 0, error);
  EXPECT_TRUE(letter.has_value()) << error;
  return letter.value_or(0);
}

}  // namespace testsupport
