/*
 * Loads the file-system engine's shared library at run time and fills a FileSystemLibrary with
 * pointers to its exported functions. LoadFileSystemLibrary opens it through OpenLibrary, binds
 * every entry point through BindAll and keeps each success in a process-wide map keyed by the
 * requested path. The handle of a bound library is never closed here, since the stored pointers
 * lead into it.
 */
#include "fsengine/filesystemDllLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>

namespace fse {
namespace {

constexpr const char* kLibraryName = "libfsengine.so";

template <typename F>
bool Bind(void* handle, const char* name, F& target, std::string& error) {
  // dlsym gives null for a missing name; only the first missing name is recorded, so the message
  // names the function that stopped the binding.
  target = reinterpret_cast<F>(dlsym(handle, name));
  if (target == nullptr && error.empty()) error = std::string("it has no function ") + name;
  return target != nullptr;
}

void* OpenLibrary(const std::string& libraryPath) {
  // An explicit path is tried alone, with no fallback. Without one, the copy beside the executable
  // is preferred over the system's library search path; RTLD_NOW resolves every symbol at once, so
  // a broken library fails here rather than at a later call.
  if (!libraryPath.empty()) return dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  const std::filesystem::path beside = std::filesystem::path(ProgramFolder()) / kLibraryName;
  if (std::filesystem::exists(beside)) {
    if (void* handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
}

// The && chain stops at the first function the library lacks and leaves the later pointers unset;
// the caller then discards the whole struct.
bool BindAll(void* handle, FileSystemLibrary& bound, std::string& error) {
  return Bind(handle, "OpenVolume", bound.OpenVolume, error) && Bind(handle, "CloseVolume", bound.CloseVolume, error) &&
         Bind(handle, "EnumSubItems", bound.EnumSubItems, error) &&
         Bind(handle, "IsFolderEmpty", bound.IsFolderEmpty, error) &&
         Bind(handle, "HasDeletedChilds", bound.HasDeletedChilds, error) &&
         Bind(handle, "GetSubFolderCount", bound.GetSubFolderCount, error) &&
         Bind(handle, "GetBaseEntries", bound.GetBaseEntries, error) &&
         Bind(handle, "SaveEntry", bound.SaveEntry, error) &&
         Bind(handle, "EntryIsIndirectChildOf", bound.EntryIsIndirectChildOf, error) &&
         Bind(handle, "GetErrorText", bound.GetErrorText, error) &&
         Bind(handle, "GetDamageNoteCount", bound.GetDamageNoteCount, error) &&
         Bind(handle, "GetDamageNote", bound.GetDamageNote, error) &&
         Bind(handle, "GetDamageNoteSite", bound.GetDamageNoteSite, error) &&
         Bind(handle, "AddImageDrive", bound.AddImageDrive, error) &&
         Bind(handle, "SearchLostVolumes", bound.SearchLostVolumes, error) &&
         Bind(handle, "GetDriveLetters", bound.GetDriveLetters, error) &&
         Bind(handle, "DescribeDrive", bound.DescribeDrive, error) &&
         Bind(handle, "IsPathOnDrive", bound.IsPathOnDrive, error) &&
         Bind(handle, "SetSaveOptions", bound.SetSaveOptions, error) &&
         Bind(handle, "StartCarve", bound.StartCarve, error) && Bind(handle, "WaitCarve", bound.WaitCarve, error) &&
         Bind(handle, "StopCarve", bound.StopCarve, error) &&
         Bind(handle, "HashDriveSource", bound.HashDriveSource, error) &&
         Bind(handle, "GetEntryDetails", bound.GetEntryDetails, error);
}

}  // namespace

std::string ProgramFolder() {
  std::array<char, 4096> path{};
  // readlink writes no terminating NUL, so the returned length bounds the string. The result is
  // empty when the link cannot be read.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(length))).parent_path();
}

std::u16string FileSystemLibrary::ErrorText(int code) const {
  std::array<char16, 512> text{};
  GetErrorText(code, text.data(), static_cast<std::uint32_t>(text.size()));
  return text.data();
}

std::u16string DriveDescriptionText(const _DriveDescription& description, std::size_t offset, std::size_t size) {
  // Copies a fixed-size text field out of the raw struct. Size is in bytes, so 64 bytes give 32
  // UTF-16 units and an odd byte is dropped. The text ends at the first NUL or at the field's end.
  std::u16string text(size / sizeof(char16), u'\0');
  std::memcpy(text.data(), reinterpret_cast<const char*>(&description) + offset, text.size() * sizeof(char16));
  text.resize(text.find(u'\0') == std::u16string::npos ? text.size() : text.find(u'\0'));
  return text;
}

const FileSystemLibrary* LoadFileSystemLibrary(std::string& error, const std::string& libraryPath) {
  // One binding per path asked for (the default search is the empty path); a failed load is tried again.
  static std::map<std::string, FileSystemLibrary> loaded;
  error.clear();
  // error is cleared first, so a cached hit reports none.
  if (const auto it = loaded.find(libraryPath); it != loaded.end()) return &it->second;

  const std::string name = libraryPath.empty() ? kLibraryName : libraryPath;
  void* handle = OpenLibrary(libraryPath);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = "cannot load the file-system library " + name + (reason != nullptr ? std::string(": ") + reason : "") +
            " (it belongs in the program's folder or on the library path)";
    return nullptr;
  }
  FileSystemLibrary bound;
  if (!BindAll(handle, bound, error)) {
    error = "cannot use the file-system library " + name + ": " + error + " (it does not belong to this program)";
    dlclose(handle);
    return nullptr;
  }
  // std::map nodes do not move, so the returned pointer stays valid as other paths are added.
  return &loaded.emplace(libraryPath, bound).first->second;
}

}  // namespace fse
