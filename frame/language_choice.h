// The language of the user interface, "EN" or "DE", chosen per program file and shared by both
// programs of a folder.
#pragma once

#include <QString>

// The code stored for the program file in the user's settings, else "EN".
QString LanguageCode(const QString& executable);
// Stores the code for the program and for every other program file in its folder.
void SetLanguageCode(const QString& executable, const QString& code);

class QTranslator;

// Numbers, dates, month and day names follow the interface's language (German for "DE", else the
// system's), and Qt's own texts (standard buttons, file dialogs) are loaded into qtTranslator for German.
void ApplyInterfaceLanguage(const QString& code, QTranslator& qtTranslator);
