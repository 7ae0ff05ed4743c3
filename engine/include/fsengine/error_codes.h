// The engine's error codes, one list for the library and the programs, with the texts GetErrorText
// gives for them; and the progress statuses a save reports beyond the byte count.
#pragma once

#include <string_view>

#include "fsengine/fsengine_api.h"

namespace fse {

inline constexpr int kErrorNone = 0;
inline constexpr int kErrorOpenVolume = 1;
inline constexpr int kErrorOpenMft = 2;
inline constexpr int kErrorInvalidHandle = 3;
inline constexpr int kErrorBitmapNoHandle = 6;
inline constexpr int kErrorBitmapFailed = 7;
inline constexpr int kErrorMftCorrupt = 8;
// The open went through, but some records are damaged: what was parsed is usable.
inline constexpr int kErrorSectorCorrupt = 9;
// The callback asked to stop: what was parsed or written so far is usable.
inline constexpr int kErrorCancelled = 10;
inline constexpr int kErrorInvalidMask = 11;
inline constexpr int kErrorCreateFile = 12;
inline constexpr int kErrorReadData = 13;
inline constexpr int kErrorWriteFile = 14;
inline constexpr int kErrorUnsupportedFileSystem = 15;
inline constexpr int kErrorEntryNotFound = 16;
// Something the library did not foresee went wrong (out of memory, say); the operation was abandoned.
inline constexpr int kErrorInternal = 17;
// The open found nothing usable: no root folder it could read, or no readable MFT record.
inline constexpr int kErrorNoRoot = 18;
inline constexpr int kErrorNoMft = 19;
inline constexpr int kErrorParentNotFound = 20;

// The text of a code; empty for a code without one.
[[nodiscard]] constexpr std::u16string_view ErrorCodeText(int code) {
  switch (code) {
    case kErrorNone: return u"No Error";
    case kErrorOpenVolume: return u"Error opening volume.";
    case kErrorOpenMft: return u"Error opening MFT";
    case kErrorInvalidHandle: return u"Invalid Handle";
    case kErrorMftCorrupt: return u"MFT corrupt (sector fixup error)";
    case kErrorSectorCorrupt: return u"Sector corrupt";
    case kErrorInvalidMask: return u"Invalid file name mask.";
    case kErrorCreateFile: return u"Error creating file.";
    case kErrorReadData: return u"Error reading data from the volume.";
    case kErrorWriteFile: return u"Error writing file.";
    case kErrorUnsupportedFileSystem: return u"The volume has no NTFS or FAT file system.";
    case kErrorEntryNotFound: return u"Entry not found.";
    case kErrorInternal: return u"Internal error of the file-system library.";
    case kErrorNoRoot: return u"The root folder of the volume is damaged or missing: nothing could be read.";
    case kErrorNoMft: return u"The MFT of the volume is damaged: no record could be read.";
    default: return u"";
  }
}

// Progress statuses of a save beyond the byte count (status 0).
inline constexpr int kProgressSaveFailed = FSE_PROGRESS_SAVE_FAILED;
inline constexpr int kProgressFileSaved = FSE_PROGRESS_FILE_SAVED;
inline constexpr int kProgressFilePartial = FSE_PROGRESS_FILE_PARTIAL;

}  // namespace fse
