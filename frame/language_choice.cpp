#include "language_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

constexpr char kLanguagesApplication[] = "Languages";

// Program paths contain slashes, which settings keys treat as groups.
QString LanguageKey(const QString& executable) {
  return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(executable).absoluteFilePath()));
}

}  // namespace

QString LanguageCode(const QString& executable) {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velinto"),
                           QString::fromLatin1(kLanguagesApplication));
  const QString code = settings.value(LanguageKey(executable)).toString();
  return code.isEmpty() ? QStringLiteral("EN") : code;
}

void SetLanguageCode(const QString& executable, const QString& code) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velinto"),
                     QString::fromLatin1(kLanguagesApplication));
  settings.setValue(LanguageKey(executable), code);
  const QDir folder = QFileInfo(executable).absoluteDir();
  for (const QFileInfo& program : folder.entryInfoList(QDir::Files | QDir::Executable)) {
    if (program.suffix().isEmpty()) settings.setValue(LanguageKey(program.absoluteFilePath()), code);
  }
}
