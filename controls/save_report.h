// What the library reports while it saves, as both programs read it: a file it could not write whole
// (progress status 4), and the line that names such a file in a closing message.
#pragma once

#include <QString>

#include "fsengine/fileSystemDLLHeader.h"

struct PartialSave {
  // Where the incomplete file was kept ("NAME.partial"); empty when it was removed.
  QString keptPath;
  // The entry's path on the volume.
  QString entryPath;
  qint64 written = 0;
  qint64 expected = 0;
  // The engine's reason (English) and its error code (0 when the library did not give one).
  QString reason;
  int code = 0;
};

// The status-4 data: zero-terminated strings (kept path, entry path, entry id, id ex, bytes written,
// bytes expected, reason, error code). Missing strings stay empty or 0.
PartialSave ParsePartialSave(const char16* data);
// "E:\big.mp4: No space left on device; 2 MB of 13 MB written, removed" (or "kept as ...").
QString PartialSaveText(const PartialSave& partial);
// The engine's reason for a file not saved, in the language of the user interface: the system's texts
// for the common errors, the library's known wordings (EngineText), the program's own words for a stop
// and for data the volume did not give (error code); any other reason as the engine wrote it.
QString SaveReasonText(const QString& reason, int code = 0);
