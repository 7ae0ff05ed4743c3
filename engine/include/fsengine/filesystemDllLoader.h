// The programs' binding of libfsengine.so: loaded by name at start (the program's own folder first),
// every function bound by name. A program that cannot load it says which file or function is missing
// and ends instead of crashing later.
#pragma once

#include <cstddef>
#include <string>

#include "fsengine/fsengine_api.h"

namespace fse {

struct FileSystemLibrary {
  decltype(&::OpenVolume) OpenVolume = nullptr;
  decltype(&::CloseVolume) CloseVolume = nullptr;
  decltype(&::EnumSubItems) EnumSubItems = nullptr;
  decltype(&::IsFolderEmpty) IsFolderEmpty = nullptr;
  decltype(&::HasDeletedChilds) HasDeletedChilds = nullptr;
  decltype(&::GetSubFolderCount) GetSubFolderCount = nullptr;
  decltype(&::GetBaseEntries) GetBaseEntries = nullptr;
  decltype(&::SaveEntry) SaveEntry = nullptr;
  decltype(&::EntryIsIndirectChildOf) EntryIsIndirectChildOf = nullptr;
  decltype(&::GetErrorText) GetErrorText = nullptr;
  decltype(&::GetDamageNoteCount) GetDamageNoteCount = nullptr;
  decltype(&::GetDamageNote) GetDamageNote = nullptr;
  decltype(&::GetDamageNoteSite) GetDamageNoteSite = nullptr;
  decltype(&::AddImageDrive) AddImageDrive = nullptr;
  decltype(&::SearchLostVolumes) SearchLostVolumes = nullptr;
  decltype(&::GetDriveLetters) GetDriveLetters = nullptr;
  decltype(&::DescribeDrive) DescribeDrive = nullptr;
  decltype(&::IsPathOnDrive) IsPathOnDrive = nullptr;
  decltype(&::SetSaveOptions) SetSaveOptions = nullptr;
  decltype(&::StartCarve) StartCarve = nullptr;
  decltype(&::WaitCarve) WaitCarve = nullptr;
  decltype(&::StopCarve) StopCarve = nullptr;
  decltype(&::HashDriveSource) HashDriveSource = nullptr;
  decltype(&::GetEntryDetails) GetEntryDetails = nullptr;

  // Convenience over GetErrorText.
  [[nodiscard]] std::u16string ErrorText(int code) const;
};

// The folder of the running program, without a trailing slash; empty when it cannot be told.
std::string ProgramFolder();

// A text field of a drive description, copied out first: the fields sit at odd offsets of the packed
// record, and UTF-16 wants aligned code units. Use it through DRIVE_DESCRIPTION_TEXT(description, field).
[[nodiscard]] std::u16string DriveDescriptionText(const _DriveDescription& description, std::size_t offset,
                                                  std::size_t size);

// Loads the library once per process (once per path asked for). On failure returns nullptr and says
// which file or function is missing in error; a later call tries again.
// libraryPath overrides the search (tests); otherwise the program's folder, then the loader's path.
const FileSystemLibrary* LoadFileSystemLibrary(std::string& error, const std::string& libraryPath = {});

}  // namespace fse

#define DRIVE_DESCRIPTION_TEXT(description, field) \
  ::fse::DriveDescriptionText(description, offsetof(_DriveDescription, field), sizeof(_DriveDescription::field))
