/*
 * Looks up an engine error code's text, German when the interface language is DE; an unlisted code
 * shows as its number.
 */
#include "engine_error_text.h"

#include "fsengine/error_codes.h"
#include "help.h"

QString EngineErrorText(int code) {
  const std::u16string_view text = fse::ErrorCodeText(code, frame::CurrentLanguageCode() == QLatin1String("DE"));
  if (text.empty()) return QStringLiteral("%1").arg(code);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
