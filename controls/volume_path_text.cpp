/*
 * Rewrites the English names of lost-entry folders inside a volume path into the interface
 * language. Every other part of the path is left as it is.
 */
#include "volume_path_text.h"

#include <QCoreApplication>
#include <QRegularExpression>

QString VolumePathText(const QString& path) {
  // Matches only at the start of the path, after an optional drive root such as C:\. The lookahead
  // makes the match end at a backslash or at the end of the path.
  static const QRegularExpression lostFiles(QStringLiteral("^([A-Za-z]:\\\\)?Unknown Files and Folders(?=\\\\|$)"));
  // Matches at the start or after a backslash. Capture 2 is the text in the parentheses, which may
  // hold no backslash and no ')'.
  static const QRegularExpression lostFolder(QStringLiteral("(^|\\\\)Unknown Folder \\(([^)\\\\]*)\\)(?=\\\\|$)"));
  QString text = path;
  const QRegularExpressionMatch files = lostFiles.match(text);
  if (files.hasMatch()) {
    text.replace(files.capturedStart(0), files.capturedLength(0),
                 files.captured(1) + QCoreApplication::translate("VolumePath", "Unknown Files and Folders"));
  }
  QRegularExpressionMatch folder = lostFolder.match(text);
  while (folder.hasMatch()) {
    const QString shown =
        folder.captured(1) + QCoreApplication::translate("VolumePath", "Unknown Folder (%1)").arg(folder.captured(2));
    text.replace(folder.capturedStart(0), folder.capturedLength(0), shown);
    // The search resumes after the replaced text. A translation that itself contains a matching
    // name is therefore not rewritten again, and the loop ends.
    folder = lostFolder.match(text, folder.capturedStart(0) + shown.size());
  }
  return text;
}
