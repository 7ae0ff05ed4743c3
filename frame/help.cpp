/*
 * Keeps the process's language code and help file in function-local statics. Together with the
 * saved online settings, these become the address the help opens for a window: either a web page
 * with encoded query values or the local HTML file with the window's topic as its fragment.
 */
#include "help.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "online_check.h"
#include "program_folders.h"

namespace frame {
namespace {

QString& LanguageCode() {
  static QString code = QStringLiteral("EN");
  return code;
}

QString& HelpFile() {
  static QString file = QStringLiteral("dummy.html");
  return file;
}

}  // namespace

void SetCurrentLanguageCode(const QString& code) {
  LanguageCode() = code;
}
QString CurrentLanguageCode() {
  return LanguageCode();
}

void SetApplicationHelpFile(const QString& path) {
  HelpFile() = path;
}
QString ApplicationHelpFile() {
  return QFileInfo::exists(HelpFile()) ? HelpFile() : QString();
}

QString HelpFileFor(const QString& languageCode) {
  // The code is lowered, so "DE" looks for help_de.html.
  const QString file = SharedFolder() + QStringLiteral("help_") + languageCode.toLower() + QStringLiteral(".html");
  return QFileInfo::exists(file) ? file : SharedFolder() + QStringLiteral("help_en.html");
}

QUrl OnlineHelpUrl(const QUrl& helpAddress, const QString& moduleExe, const QString& form, const QString& language) {
  const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
  QUrl url(helpAddress);
  // The values are encoded first, so a form name like "a&b" goes out as "a%26b" and cannot add a
  // query parameter.
  url.setQuery(QStringLiteral("moduleexe=%1&form=%2&productcode=%3&lang=%4")
                   .arg(encoded(moduleExe), encoded(form), QString::fromLatin1(kProductCode), encoded(language)),
               QUrl::StrictMode);
  return url;
}

QUrl LocalHelpUrl(const QString& helpFile, const QString& topic) {
  QUrl url = QUrl::fromLocalFile(helpFile);
  url.setFragment(topic);
  return url;
}

QUrl HelpUrlFor(const QString& form, const QString& languageCode, bool online) {
  const QString language = languageCode.isEmpty() ? CurrentLanguageCode() : languageCode;
  const OnlineSettings settings = OnlineSettings::Load();
  // Only an http or https help address counts as online help.
  const bool webAddress = settings.helpAddress.isValid() && (settings.helpAddress.scheme() == QLatin1String("https") ||
                                                             settings.helpAddress.scheme() == QLatin1String("http"));
  if (webAddress && (ApplicationHelpFile().isEmpty() || online)) {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return OnlineHelpUrl(settings.helpAddress, exe, form, language);
  }
  // A set, existing help file wins. Otherwise the language's file in the shared folder is used.
  const QString file = ApplicationHelpFile().isEmpty() ? HelpFileFor(language) : ApplicationHelpFile();
  return LocalHelpUrl(file, form);
}

}  // namespace frame
