// The list of drives the scan wizards offer: name and icon, size, free space, file system. Each row
// carries the drive's description from the library's drive table. Every column sorts on a click, each
// with its own alternating direction.
#pragma once

#include <QTreeWidget>

#include <array>
#include <memory>
#include <vector>

#include "fsengine/filesystemDllLoader.h"

// The file-system name of a description ("NTFS", "FAT32" ...).
// The drive's name as the list shows it. The library names a volume found outside the partition table
// "DISK, lost volume at 1,048,576 bytes (E:)": that is said in the interface language and its grouping.
QString DriveNameText(const _DriveDescription& drive);
QString DriveFileSystemName(const _DriveDescription& drive);

class TZRDriveListView : public QTreeWidget {
  Q_OBJECT
 public:
  TZRDriveListView(const fse::FileSystemLibrary* library, QWidget* parent);

  void SetDriveTypes(QList<TDriveType> types) { FDriveTypes = std::move(types); }
  [[nodiscard]] const QList<TDriveType>& DriveTypes() const { return FDriveTypes; }
  [[nodiscard]] bool Active() const { return FActive; }
  void SetActive(bool active);
  // The drive selected after filling (C unless a program asks for another, e.g. an image it was given).
  void SetPreferredDrive(QChar letter) { preferredDrive_ = letter.toLower(); }
  void Clear();
  [[nodiscard]] int CheckCount() const;
  void ColClick(int column);

  // The description of a row; nullptr for the waiting row.
  [[nodiscard]] const _DriveDescription* DriveInfo(const QTreeWidgetItem* item) const;
  [[nodiscard]] const _DriveDescription* SelectedDrive() const;
  // Sort key of a column: positive = next click ascending (1 letter, 2 size, 3 free, 4 file system).
  [[nodiscard]] int ColumnTag(int column) const { return tags_.at(static_cast<std::size_t>(column)); }

 private:
  void Fill();
  void AddDrive(std::unique_ptr<_DriveDescription> drive);
  static int Compare(const _DriveDescription& a, const _DriveDescription& b, int key);

  const fse::FileSystemLibrary* library_;
  bool FActive = false;
  QList<TDriveType> FDriveTypes{DRIVE_REMOVABLE, DRIVE_FIXED};
  QChar preferredDrive_ = QLatin1Char('c');
  std::array<int, 4> tags_{1, 2, 3, 4};
  std::vector<std::unique_ptr<_DriveDescription>> rows_;
};
