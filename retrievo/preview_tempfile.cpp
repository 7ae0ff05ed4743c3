/*
 * Makes files inside a temporary folder that is created on first use. Each name is a random stem
 * plus a checked extension, claimed by an exclusive open that fails when the name exists.
 */
#include "preview_tempfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

constexpr int kMaxExtensionLength = 16;
constexpr int kMaxAttempts = 100;

bool CreateExclusively(const QString& path) {
  QFile file(path);
  // NewOnly makes the open fail when the file exists, so an existing file is never opened or
  // truncated.
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

}  // namespace

QString PreviewTempFiles::SafeExtension(const QString& extension) {
  QString lower = extension.toLower();
  // Example: ".JPG" gives ".jpg". ".", "jpg" without its dot, ".tar.gz" and a 17-character suffix
  // all give empty, and the file then has no extension.
  if (lower.size() < 2 || lower.size() > kMaxExtensionLength + 1 || lower.front() != u'.') return {};
  for (qsizetype i = 1; i < lower.size(); ++i) {
    const QChar c = lower.at(i);
    if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return {};
  }
  return lower;
}

QString PreviewTempFiles::Folder() {
  if (!dir_) dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/retrievo-preview-XXXXXX"));
  return dir_->isValid() ? dir_->path() : QString();
}

QString PreviewTempFiles::Create(const QString& extension) {
  const QString folder = Folder();
  if (folder.isEmpty()) return {};
  const QString suffix = SafeExtension(extension);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const QString stem =
        folder + QStringLiteral("/zlp") + QString::number(QRandomGenerator::global()->generate() & 0xFFFFu, 16);
    for (int n = 0; n < kMaxAttempts; ++n) {
      QString name = n == 0 ? stem + suffix : stem + QStringLiteral("(%1)").arg(n) + suffix;
      // Within one stem the numbered variants are tried in turn before a fresh random stem is
      // drawn.
      if (CreateExclusively(name)) return name;
      // Only a name that is taken is worth another try; any other failure repeats itself.
      if (!QFileInfo::exists(name)) return {};
    }
  }
  return {};
}
