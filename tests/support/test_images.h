// Disk images for the tests: the project's own fixtures (tests/fixtures/images, committed compressed)
// and the corpus of images made by others (../shared/corpus beside the checkout, absent on some
// machines: tests that need it skip and say why). Images are unpacked once into the build folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

std::filesystem::path SourceDir();
std::filesystem::path CorpusDir();
std::filesystem::path CacheDir();
// A fresh, empty folder below the build folder for one test's output.
std::filesystem::path ScratchDir(const std::string& name);

// NAME.img(.gz) of tests/fixtures/images, unpacked; nothing when the fixture does not exist.
std::optional<std::filesystem::path> FixtureImage(const std::string& name);
// A corpus file ("dftt07-ntfs-undel/7-ntfs-undel.dd.gz"), unpacked; nothing when it is absent.
std::optional<std::filesystem::path> CorpusImage(const std::string& relativePath);
// A disk of Debian's forensics-samples packages ("fs.exfat"), unpacked; nothing when it is not installed.
std::optional<std::filesystem::path> SampleImage(const std::string& name);

// One row of a fixture manifest.
struct ManifestRow {
  std::string path;   // Windows style from the root; folders end with '\'; streams as file:stream
  std::string kind;   // file, dir, stream
  std::string state;  // live, deleted, overwritten
  std::int64_t size = 0;
  std::string sha256;
  std::string notes;
  [[nodiscard]] bool HasNote(const std::string& tag) const;
};
std::vector<ManifestRow> LoadManifest(const std::string& fixtureName);

// The drive letter of an image in the process's drive table, adding it when it is not there yet
// (engine tests only: it comes with engine_test_support).
char16_t DriveLetterFor(const std::filesystem::path& image);

}  // namespace testsupport

// Binds var to the unpacked image or fails the test (fixtures belong to the tree).
#define REQUIRE_FIXTURE(var, name)                                           \
  const auto var##_opt = ::testsupport::FixtureImage(name);                  \
  ASSERT_TRUE(var##_opt.has_value()) << "fixture image missing: " << (name); \
  const std::filesystem::path& var = *var##_opt

// Binds var to the unpacked corpus image or skips the test, saying which image is absent.
#define REQUIRE_CORPUS(var, relative)                                                                        \
  const auto var##_opt = ::testsupport::CorpusImage(relative);                                               \
  if (!var##_opt) GTEST_SKIP() << "corpus image not available: " << ::testsupport::CorpusDir() / (relative); \
  const std::filesystem::path& var = *var##_opt
