#include "binding/filesystemDllLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace fse {
namespace {

constexpr const char* kLibraryName = "libfsengine.so";

std::string ProgramFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(length))).parent_path();
}

template <typename F>
bool Bind(void* handle, const char* name, F& target, std::string& error) {
  target = reinterpret_cast<F>(dlsym(handle, name));
  if (target == nullptr && error.empty()) error = std::string("the file-system library has no function ") + name;
  return target != nullptr;
}

}  // namespace

std::u16string FileSystemLibrary::ErrorText(int code) const {
  std::array<char16, 512> text{};
  GetErrorText(code, text.data(), static_cast<std::uint32_t>(text.size()));
  return text.data();
}

const FileSystemLibrary* LoadFileSystemLibrary(std::string& error, const std::string& libraryPath) {
  static FileSystemLibrary library;
  static bool loaded = false;
  if (loaded) return &library;
  error.clear();

  void* handle = nullptr;
  if (!libraryPath.empty()) {
    handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    const std::filesystem::path beside = std::filesystem::path(ProgramFolder()) / kLibraryName;
    if (std::filesystem::exists(beside)) handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = std::string("cannot load the file-system library ") + (libraryPath.empty() ? kLibraryName : libraryPath) +
            (reason != nullptr ? std::string(": ") + reason : "");
    return nullptr;
  }
  FileSystemLibrary bound;
  const bool ok = Bind(handle, "OpenVolume", bound.OpenVolume, error) &&
                  Bind(handle, "CloseVolume", bound.CloseVolume, error) &&
                  Bind(handle, "EnumSubItems", bound.EnumSubItems, error) &&
                  Bind(handle, "IsFolderEmpty", bound.IsFolderEmpty, error) &&
                  Bind(handle, "HasDeletedChilds", bound.HasDeletedChilds, error) &&
                  Bind(handle, "GetSubFolderCount", bound.GetSubFolderCount, error) &&
                  Bind(handle, "GetBaseEntries", bound.GetBaseEntries, error) &&
                  Bind(handle, "SaveEntry", bound.SaveEntry, error) &&
                  Bind(handle, "EntryIsIndirectChildOf", bound.EntryIsIndirectChildOf, error) &&
                  Bind(handle, "GetErrorText", bound.GetErrorText, error) &&
                  Bind(handle, "AddImageDrive", bound.AddImageDrive, error) &&
                  Bind(handle, "GetDriveLetters", bound.GetDriveLetters, error) &&
                  Bind(handle, "DescribeDrive", bound.DescribeDrive, error) &&
                  Bind(handle, "IsPathOnDrive", bound.IsPathOnDrive, error);
  if (!ok) {
    dlclose(handle);
    return nullptr;
  }
  library = bound;
  loaded = true;
  return &library;
}

}  // namespace fse
