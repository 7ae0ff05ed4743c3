/*
 * Stores the interface language per program in user settings, keyed by the program's absolute
 * path. Applying a choice sets the default locale and, for German, installs Qt's own translations.
 */
#include "language_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <QUrl>

namespace {

constexpr char kLanguagesApplication[] = "Languages";

// Program paths contain slashes, which settings keys treat as groups.
QString LanguageKey(const QString& executable) {
  // For example, /opt/app/run becomes %2Fopt%2Fapp%2Frun, which is one key rather than nested
  // groups.
  return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(executable).absoluteFilePath()));
}

}  // namespace

QString LanguageCode(const QString& executable) {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velinto"),
                           QString::fromLatin1(kLanguagesApplication));
  const QString code = settings.value(LanguageKey(executable)).toString();
  // An unset or empty value reads as English.
  return code.isEmpty() ? QStringLiteral("EN") : code;
}

void SetLanguageCode(const QString& executable, const QString& code) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velinto"),
                     QString::fromLatin1(kLanguagesApplication));
  settings.setValue(LanguageKey(executable), code);
  const QDir folder = QFileInfo(executable).absoluteDir();
  for (const QFileInfo& program : folder.entryInfoList(QDir::Files | QDir::Executable)) {
    // Executables without a suffix in the same folder get the same code, so sibling programs start
    // in the chosen language.
    if (program.suffix().isEmpty()) settings.setValue(LanguageKey(program.absoluteFilePath()), code);
  }
}

void ApplyInterfaceLanguage(const QString& code, QTranslator& qtTranslator) {
  if (code.compare(QLatin1String("DE"), Qt::CaseInsensitive) != 0) {
    // Numbers and dates as the system writes them, also after a German window of the same process.
    QLocale::setDefault(QLocale::system());
    return;
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // If the Qt translation cannot be loaded, only the locale changes and Qt's built-in texts stay
  // untranslated.
  if (qtTranslator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTranslator);
  }
}
