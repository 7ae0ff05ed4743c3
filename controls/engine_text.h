// The texts the library words in English (damage notes, reasons a save failed, names of lost volumes),
// in the language of the user interface.
#pragma once

#include <QString>

// text with its known wordings translated: the whole text, or its parts between "; ", each part may
// start with an entry's path and ": ". The numbers, paths and system texts the library put in are
// kept (system texts translated). A wording the programs do not know stays as the library wrote it.
QString EngineText(const QString& text);

// A system error text (strerror of this process) in the interface language; empty when it is none of the
// common ones a destination answers.
QString SystemErrorText(const QString& text);
