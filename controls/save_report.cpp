#include "save_report.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include "fsengine/error_codes.h"
#include "size_text.h"

namespace {

constexpr int kFields = 8;

// The system's texts for what a destination commonly answers: the engine hands them on as the C library
// words them in this process, so they are recognised by comparing with that text.
struct SystemError {
  int number;
  const char* english;
};

constexpr SystemError kSystemErrors[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("SaveReason", "No space left on device")},
    {EDQUOT, QT_TRANSLATE_NOOP("SaveReason", "Disk quota exceeded")},
    {EFBIG, QT_TRANSLATE_NOOP("SaveReason", "File too large")},
    {EACCES, QT_TRANSLATE_NOOP("SaveReason", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("SaveReason", "Operation not permitted")},
    {EROFS, QT_TRANSLATE_NOOP("SaveReason", "Read-only file system")},
    {EIO, QT_TRANSLATE_NOOP("SaveReason", "Input/output error")},
    {ENOENT, QT_TRANSLATE_NOOP("SaveReason", "No such file or directory")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SaveReason", "File name too long")},
};

// reason with a system text (whole, or at the end after ": ") in the interface language; empty when none.
QString SystemReasonText(const QString& reason) {
  for (const SystemError& error : kSystemErrors) {
    const QString system = QString::fromLocal8Bit(std::strerror(error.number));
    QString own = QCoreApplication::translate("SaveReason", error.english);
    if (reason == system) return own;
    if (reason.endsWith(QStringLiteral(": ") + system)) return reason.chopped(system.size()) + own;
  }
  return {};
}

}  // namespace

PartialSave ParsePartialSave(const char16* data) {
  QStringList fields;
  for (const char16* field = data; field != nullptr && fields.size() < kFields;) {
    const QString text = QString::fromUtf16(field);
    fields.append(text);
    // An empty string ends the list only where the kept path (the first field) may be empty.
    if (text.isEmpty() && fields.size() > 1) break;
    field += text.size() + 1;
  }
  while (fields.size() < kFields) fields.append(QString());
  PartialSave partial;
  partial.keptPath = fields.at(0);
  partial.entryPath = fields.at(1);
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
  QString system = SystemReasonText(reason);
  if (!system.isEmpty()) return system;
  if (code == fse::kErrorCancelled) return QCoreApplication::translate("SaveReason", "the recovery was stopped");
  if (code == fse::kErrorReadData) {
    return QCoreApplication::translate("SaveReason", "the rest could not be read from the volume");
  }
  return reason;
}
