#include "program_folders.h"

#include <QCoreApplication>
#include <QDir>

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

QString GraphicsFolder() {
  return ProgramFolder() + QStringLiteral("Graphics/");
}

QString DataFolder() {
  return ProgramFolder() + QStringLiteral("Data/");
}

QPixmap LoadGraphic(const QString& name) {
  return QPixmap(GraphicsFolder() + name);
}

}  // namespace frame
