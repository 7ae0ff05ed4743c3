/*
 * Finds test disk images and unpacks compressed ones (.gz, .xz) into the build cache, reusing a
 * cached copy until its source is newer. FixtureImage prefers a plain .img committed in the tree;
 * CorpusImage and SampleImage always go through Unpacked, each with its own cache-name prefix.
 * ScratchDir hands out per-process output folders. LoadManifest reads a fixture's tab-separated
 * manifest into ManifestRow values.
 */
#include "support/test_images.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/run_command.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {

// Unpacks source (gzip, xz or plain) into the cache once per version of the source; concurrent test processes each
// write their own temporary file and rename it into place, so a half-written image is never seen.
std::optional<fs::path> Unpacked(const fs::path& source, const std::string& cacheName) {
  if (!fs::exists(source)) return std::nullopt;
  const bool xz = source.extension() == ".xz";
  // A source that is neither .gz nor .xz is used where it lies, not copied.
  if (source.extension() != ".gz" && !xz) return source;
  const fs::path target = CacheDir() / cacheName;
  // An image unpacked before its source changed (a remade fixture) is unpacked again.
  std::error_code ec;
  // The cache is reused when it is at least as new as the source.
  if (fs::exists(target) && fs::last_write_time(target, ec) >= fs::last_write_time(source, ec)) return target;
  fs::create_directories(CacheDir());
  // The process id makes the name unique, e.g. "fixture-x.img.tmp4321", so parallel processes
  // never write to the same file.
  const fs::path temporary = target.string() + ".tmp" + std::to_string(getpid());
  const CommandResult result = RunCommand(
      {"sh", "-c", std::string(xz ? "xz" : "gzip") + " -dc \"$0\" > \"$1\"", source.string(), temporary.string()});
  if (result.exitCode != 0) {
    fs::remove(temporary);
    return std::nullopt;
  }
  // The temporary file and the target are both in CacheDir, so the rename makes the whole image
  // appear at once.
  fs::rename(temporary, target);
  return target;
}

}  // namespace

fs::path SourceDir() {
  return RETRIEVO_SOURCE_DIR;
}

fs::path CorpusDir() {
  if (const char* dir = std::getenv("RETRIEVO_CORPUS_DIR")) return dir;
  return SourceDir().parent_path() / "shared" / "corpus";
}

fs::path CacheDir() {
  return RETRIEVO_TEST_CACHE_DIR;
}

fs::path ScratchDir(const std::string& name) {
  // The process id keeps parallel runs apart, and remove_all clears whatever an earlier process
  // with the same id left behind.
  fs::path dir = CacheDir() / "scratch" / (name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::optional<fs::path> FixtureImage(const std::string& name) {
  const fs::path dir = SourceDir() / "tests" / "fixtures" / "images";
  if (fs::exists(dir / (name + ".img"))) return dir / (name + ".img");
  return Unpacked(dir / (name + ".img.gz"), "fixture-" + name + ".img");
}

std::optional<fs::path> CorpusImage(const std::string& relativePath) {
  const fs::path source = CorpusDir() / relativePath;
  // "dftt07-ntfs-undel/7-ntfs-undel.dd.gz" becomes "corpus-dftt07-ntfs-undel-7-ntfs-undel.dd".
  std::string cacheName = "corpus-" + relativePath;
  std::replace(cacheName.begin(), cacheName.end(), '/', '-');
  if (cacheName.ends_with(".gz")) cacheName.resize(cacheName.size() - 3);
  return Unpacked(source, cacheName);
}

std::optional<fs::path> SampleImage(const std::string& name) {
  return Unpacked(fs::path("/usr/share/forensics-samples") / (name + ".xz"), "sample-" + name);
}

// Tags must match exactly, with no trimming: in "a, b" the second tag is " b".
bool ManifestRow::HasNote(const std::string& tag) const {
  std::stringstream tags(notes);
  std::string t;
  while (std::getline(tags, t, ',')) {
    if (t == tag) return true;
  }
  return false;
}

std::vector<ManifestRow> LoadManifest(const std::string& fixtureName) {
  std::vector<ManifestRow> rows;
  std::ifstream in(SourceDir() / "tests" / "fixtures" / "images" / (fixtureName + ".manifest.tsv"));
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      header = false;
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) fields.push_back(cell);
    // Short rows are padded with empty fields and extra fields are dropped. An empty size reads as
    // 0, and a size that is not a number makes stoll throw.
    fields.resize(6);
    ManifestRow row{fields[0], fields[1], fields[2], fields[3].empty() ? 0 : std::stoll(fields[3]),
                    fields[4], fields[5]};
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace testsupport
