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

// Every code with its English and German text: the one list the library and the programs take them from.
struct ErrorCodeTexts {
  int code;
  std::u16string_view english;
  std::u16string_view german;
};

inline constexpr ErrorCodeTexts kErrorCodeTexts[] = {
    {kErrorNone, u"No Error", u"Kein Fehler"},
    {kErrorOpenVolume, u"Error opening volume.", u"Fehler beim Öffnen des Laufwerks."},
    {kErrorOpenMft, u"Error opening MFT", u"Fehler beim Öffnen der MFT"},
    {kErrorInvalidHandle, u"Invalid Handle", u"Ungültiges Handle"},
    {kErrorBitmapNoHandle, u"No volume handle for the cluster bitmap.",
     u"Kein Laufwerks-Handle für die Cluster-Bitmap."},
    {kErrorBitmapFailed, u"The cluster bitmap cannot be read.", u"Die Cluster-Bitmap kann nicht gelesen werden."},
    {kErrorMftCorrupt, u"MFT corrupt (sector fixup error)", u"MFT beschädigt (Sektor-Fixup-Fehler)"},
    {kErrorSectorCorrupt, u"Sector corrupt", u"Sektor beschädigt"},
    {kErrorCancelled, u"Stopped on request.", u"Auf Wunsch abgebrochen."},
    {kErrorInvalidMask, u"Invalid file name mask.", u"Ungültige Dateinamenmaske."},
    {kErrorCreateFile, u"Error creating file.", u"Fehler beim Anlegen der Datei."},
    {kErrorReadData, u"Error reading data from the volume.", u"Fehler beim Lesen von Daten des Laufwerks."},
    {kErrorWriteFile, u"Error writing file.", u"Fehler beim Schreiben der Datei."},
    {kErrorUnsupportedFileSystem, u"The volume has no NTFS or FAT file system.",
     u"Das Laufwerk hat kein NTFS- oder FAT-Dateisystem."},
    {kErrorEntryNotFound, u"Entry not found.", u"Eintrag nicht gefunden."},
    {kErrorInternal, u"Internal error of the file-system library.", u"Interner Fehler der Dateisystem-Bibliothek."},
    {kErrorNoRoot, u"The root folder of the volume is damaged or missing: nothing could be read.",
     u"Der Stammordner des Laufwerks ist beschädigt oder fehlt: nichts konnte gelesen werden."},
    {kErrorNoMft, u"The MFT of the volume is damaged: no record could be read.",
     u"Die MFT des Laufwerks ist beschädigt: kein Eintrag konnte gelesen werden."},
    {kErrorParentNotFound, u"Folder not found on the volume.", u"Ordner auf dem Laufwerk nicht gefunden."},
};

// The text of a code (German when asked); empty for a number that is no code.
[[nodiscard]] constexpr std::u16string_view ErrorCodeText(int code, bool german = false) {
  for (const ErrorCodeTexts& texts : kErrorCodeTexts) {
    if (texts.code == code) return german ? texts.german : texts.english;
  }
  return {};
}

// Progress statuses of a save beyond the byte count (status 0).
inline constexpr int kProgressSaveFailed = FSE_PROGRESS_SAVE_FAILED;
inline constexpr int kProgressFileSaved = FSE_PROGRESS_FILE_SAVED;
inline constexpr int kProgressFilePartial = FSE_PROGRESS_FILE_PARTIAL;

}  // namespace fse
