/*
 * Resolves the program, shared, graphics and data folders, always with a trailing slash so callers
 * can append file names directly. A folder set through SetProgramFolder replaces both the program
 * folder and the shared folder. Otherwise the program folder is the executable's folder, and the
 * shared folder comes from fse::SharedFolderOf.
 */
#include "program_folders.h"

#include <QCoreApplication>
#include <QDir>

#include "fsengine/program_files.h"

namespace frame {
namespace {

QString& OverriddenFolder() {
  static QString folder;
  return folder;
}

QString WithSlash(const QString& folder) {
  // "/opt/x" becomes "/opt/x/"; "/opt/x/" is returned unchanged.
  return folder.endsWith('/') ? folder : folder + '/';
}

}  // namespace

QString ProgramFolder() {
  if (!OverriddenFolder().isEmpty()) return OverriddenFolder();
  return WithSlash(QCoreApplication::applicationDirPath());
}

void SetProgramFolder(const QString& folder) {
  // A relative folder is resolved against the current directory at the time of the call.
  OverriddenFolder() = WithSlash(QDir(folder).absolutePath());
}

QString SharedFolder() {
  if (!OverriddenFolder().isEmpty()) return OverriddenFolder();
  return WithSlash(QString::fromStdString(fse::SharedFolderOf(ProgramFolder().toStdString())));
}

QString GraphicsFolder() {
  return SharedFolder() + QStringLiteral("Graphics/");
}

QString DataFolder() {
  return SharedFolder() + QStringLiteral("Data/");
}

QPixmap LoadGraphic(const QString& name) {
  return QPixmap(GraphicsFolder() + name);
}

}  // namespace frame
