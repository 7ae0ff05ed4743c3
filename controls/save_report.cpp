/*
 * Reads the status-4 data of a partial save into a PartialSave and words it for the user.
 * ParsePartialSave walks packed zero-terminated UTF-16 strings. PartialSaveText joins the entry
 * path, the reason from SaveReasonText, the amounts written and what became of the incomplete
 * file. SaveReasonText tries system texts, known engine wordings, a system text after the last ":
 * ", and two error codes, in that order, before returning the reason unchanged.
 */
#include "save_report.h"

#include <QCoreApplication>
#include <QStringList>

#include "engine_text.h"
#include "fsengine/error_codes.h"
#include "size_text.h"

namespace {

// The eight strings of the status-4 data; reading stops once all eight are in.
constexpr int kFields = 8;

}  // namespace

PartialSave ParsePartialSave(const char16* data) {
  QStringList fields;
  for (const char16* field = data; field != nullptr && fields.size() < kFields;) {
    const QString text = QString::fromUtf16(field);
    fields.append(text);
    // An empty string ends the list only where the kept path (the first field) may be empty.
    if (text.isEmpty() && fields.size() > 1) break;
    // Steps past the string and its terminator to the next one; text.size() counts UTF-16 units,
    // as the data does.
    field += text.size() + 1;
  }
  while (fields.size() < kFields) fields.append(QString());
  PartialSave partial;
  partial.keptPath = fields.at(0);
  partial.entryPath = fields.at(1);
  // Fields 2 and 3, the entry ids, are read past but not kept.
  partial.written = fields.at(4).toLongLong();
  partial.expected = fields.at(5).toLongLong();
  partial.reason = fields.at(6);
  partial.code = fields.at(7).toInt();
  return partial;
}

QString PartialSaveText(const PartialSave& partial) {
  const QString amount = QCoreApplication::translate("PartialSave", "%1 of %2 written")
                             .arg(SizeText(partial.written), SizeText(partial.expected));
  const QString left = partial.keptPath.isEmpty()
                           ? QCoreApplication::translate("PartialSave", "removed")
                           : QCoreApplication::translate("PartialSave", "kept as %1").arg(partial.keptPath);
  return QCoreApplication::translate("PartialSave", "%1: %2; %3, %4")
      .arg(partial.entryPath, SaveReasonText(partial.reason, partial.code), amount, left);
}

QString SaveReasonText(const QString& reason, int code) {
  QString system = SystemErrorText(reason);
  if (!system.isEmpty()) return system;
  QString worded = EngineText(reason);
  if (worded != reason) return worded;
  // A wording of its own followed by the system's text.
  const qsizetype colon = reason.lastIndexOf(QStringLiteral(": "));
  const QString tail = colon < 0 ? QString() : SystemErrorText(reason.mid(colon + 2));
  if (!tail.isEmpty()) return reason.left(colon + 2) + tail;
  // Codes are checked only after no text matched, so a known reason wins over the code.
  if (code == fse::kErrorCancelled) return QCoreApplication::translate("SaveReason", "the recovery was stopped");
  if (code == fse::kErrorReadData) {
    return QCoreApplication::translate("SaveReason", "the rest could not be read from the volume");
  }
  return reason;
}
