// Help pages: the local HTML help next to the program, or the maker's online help page when the check
// says the computer is online.
#pragma once

#include <QString>
#include <QUrl>

namespace frame {

inline constexpr char kProductCode[] = "VELINTO_Retrievo";

// The language code the program runs with ("EN", "DE"); used when LaunchHelp gets none.
void SetCurrentLanguageCode(const QString& code);
QString CurrentLanguageCode();

// The application's help file; a file that does not exist counts as none.
void SetApplicationHelpFile(const QString& path);
QString ApplicationHelpFile();
// program folder + "help_" + code + ".html", or the English file when that one is missing.
QString HelpFileFor(const QString& languageCode);

// The online help page with its query; the values are encoded, whatever they contain.
QUrl OnlineHelpUrl(const QUrl& helpAddress, const QString& moduleExe, const QString& form, const QString& language);
// The local help file opened at the window's topic.
QUrl LocalHelpUrl(const QString& helpFile, const QString& topic);

// What the recovery program's help opens for a window: the online page when there is no help file or
// a fresh online check answers online (and a help page is configured), otherwise the local file.
QUrl HelpUrlFor(const QString& form, const QString& languageCode, bool online);

}  // namespace frame
