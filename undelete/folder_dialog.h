// The folder browser of the search panel: the folders of the scanned volume (live and deleted), which
// the volume itself knows; the computer's own folders mean nothing to a scanned disk or image.
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include "fsengine/filesystemDllLoader.h"

class VolumeFolderDialog : public QDialog {
  Q_OBJECT
 public:
  VolumeFolderDialog(const fse::FileSystemLibrary* library, VolumeID volume, QWidget* parent);

  // Opens the folders along the path ("E:\docs\2023\") and selects the deepest one found.
  void SelectPath(const QString& path);
  // The chosen folder's path on the volume, ending with a backslash.
  [[nodiscard]] QString SelectedPath() const;
  QTreeWidget* Tree() const { return tree_; }

 private:
  void AddChildren(QTreeWidgetItem* item);
  static FseBool FSE_CALL FolderCallback(PItemData item, int64_t current, int64_t total, void* userData);

  const fse::FileSystemLibrary* library_;
  VolumeID volume_;
  QTreeWidget* tree_;
};
