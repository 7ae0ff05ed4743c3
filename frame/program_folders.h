// Folders next to the running program: pictures in Graphics/, data files in Data/, the help pages.
#pragma once

#include <QPixmap>
#include <QString>

namespace frame {

// The program's folder with a trailing slash.
QString ProgramFolder();
// Tests run from their own folder and point the programs' folder at the build's bin/.
void SetProgramFolder(const QString& folder);

QString GraphicsFolder();
QString DataFolder();

// A picture of the graphics folder; a null pixmap when it is missing (windows then leave it empty).
QPixmap LoadGraphic(const QString& name);

}  // namespace frame
