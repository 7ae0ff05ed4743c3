#include "program_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace frame {
namespace {

QString& OverriddenFolder() {
  static QString folder;
  return folder;
}

QString WithSlash(const QString& folder) {
  return folder.endsWith('/') ? folder : folder + '/';
}

}  // namespace

QString ProgramFolder() {
  if (!OverriddenFolder().isEmpty()) return OverriddenFolder();
  return WithSlash(QCoreApplication::applicationDirPath());
}

void SetProgramFolder(const QString& folder) {
  OverriddenFolder() = WithSlash(QDir(folder).absolutePath());
}

QString SharedFolder() {
  const QString program = ProgramFolder();
  if (!OverriddenFolder().isEmpty() || QFileInfo::exists(program + QStringLiteral("Graphics"))) return program;
  const QString installed = WithSlash(QDir::cleanPath(program + QStringLiteral(RETRIEVO_SHARED_FROM_PROGRAM)));
  return QFileInfo::exists(installed) ? installed : program;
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
