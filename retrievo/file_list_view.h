// A file list (lv_File, lv_search): the virtual file list shown as a report with groups, as a list or
// as icons. The report refuses column widths of 80 pixels or less.
#pragma once

#include <QListView>
#include <QStackedWidget>
#include <QTreeView>

#include "file_list_model.h"

class TFileListView : public QStackedWidget {
  Q_OBJECT
 public:
  enum ViewStyle { vsReport, vsList, vsIcon };
  static constexpr int kMinimumColumnWidth = 81;

  TFileListView(const QString& objectName, QWidget* parent);

  TFileListModel* Model() const { return FModel; }
  QTreeView* ReportView() const { return FReport; }
  QListView* IconView() const { return FIcons; }
  QAbstractItemView* CurrentView() const;

  void SetViewStyle(ViewStyle style);
  [[nodiscard]] ViewStyle Style() const { return FStyle; }
  void SetGroupsVisible(bool visible);
  [[nodiscard]] bool GroupsVisible() const { return FGroupsVisible; }
  void SetColumnVisible(int column, bool visible);
  [[nodiscard]] bool IsColumnVisible(int column) const;
  void SetContextMenu(QMenu* menu);

  [[nodiscard]] QList<PItemData> SelectedItems() const;

 signals:
  // The first selected entry changed (nullptr: none).
  void itemSelectionChanged(PItemData item);

 private:
  void Prepare();
  void EmitSelection();

  TFileListModel* FModel;
  QTreeView* FReport;
  QListView* FIcons;
  ViewStyle FStyle = vsReport;
  bool FGroupsVisible = true;
};
