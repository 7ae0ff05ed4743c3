#include "gui_test_support.h"

#include <QDir>

#include "support/test_images.h"

namespace guitest {

void PrepareEnvironment(const QString& testName) {
  const QString root = QString::fromStdString(testsupport::ScratchDir("gui-" + testName.toStdString()).string());
  for (const char* folder : {"config", "runtime", "tmp"}) QDir(root).mkpath(QString::fromLatin1(folder));
  QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
  qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString LibraryPath() { return QStringLiteral(RETRIEVO_OUTPUT_DIR "/libfsengine.so"); }

QString ProgramPath() { return QStringLiteral(RETRIEVO_OUTPUT_DIR "/retrievo"); }

QString SaveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(RETRIEVO_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  const QString path = folder + '/' + name + QStringLiteral(".png");
  widget->grab().save(path);
  return path;
}

QModelIndex FindRow(const QAbstractItemModel* model, const QModelIndex& parent, const QString& caption) {
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    if (index.data().toString() == caption) return index;
  }
  return {};
}

QStringList RowTexts(const QAbstractItemModel* model, const QModelIndex& parent, int column) {
  QStringList texts;
  for (int row = 0; row < model->rowCount(parent); ++row) texts.append(model->index(row, column, parent).data().toString());
  return texts;
}

}  // namespace guitest
