// Paths on a volume as the windows show them: the library names the folders it makes for entries whose
// folder is lost in English ("Unknown Files and Folders", "Unknown Folder (37_1)"); on screen they follow
// the interface's language.
#pragma once

#include <QString>

QString VolumePathText(const QString& path);
