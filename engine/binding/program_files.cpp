#include "fsengine/program_files.h"

#include <filesystem>
#include <system_error>

#include "fsengine/filesystemDllLoader.h"

namespace fse {
namespace {

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::string SharedFolderOf(const std::string& programFolder) {
  const std::filesystem::path program(programFolder);
  if (IsFolder(program / "Data") || IsFolder(program / "Graphics")) return programFolder;
  // Installed, the programs lie in bin/ and what they share in share/retrievo/ (set by the build).
  const std::filesystem::path installed = (program / RETRIEVO_SHARED_FROM_PROGRAM).lexically_normal();
  if (IsFolder(installed)) return installed.string();
  return programFolder;
}

std::string SharedFolder() {
  return SharedFolderOf(ProgramFolder());
}

}  // namespace fse
