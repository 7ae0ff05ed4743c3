// Folders of the running program: pictures in Graphics/, data files in Data/, the help pages. They lie next
// to the program in the build tree and in a copied folder, and under share/retrievo/ once installed.
#pragma once

#include <QPixmap>
#include <QString>

namespace frame {

// The program's folder with a trailing slash.
QString ProgramFolder();
// Tests run from their own folder and point the programs' folder at the build's bin/.
void SetProgramFolder(const QString& folder);

// The folder that holds Graphics/, Data/ and the help pages, with a trailing slash: the folder set by
// SetProgramFolder, else fse::SharedFolderOf the program's folder (the same lookup as the command line's).
QString SharedFolder();
QString GraphicsFolder();
QString DataFolder();

// A picture of the graphics folder; a null pixmap when it is missing (windows then leave it empty).
QPixmap LoadGraphic(const QString& name);

}  // namespace frame
