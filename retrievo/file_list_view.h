// A file list (lv_File, lv_search): the virtual file list shown as a report with groups, as a list or
// as icons. The report refuses column widths of 80 pixels or less.
#pragma once

#include <QListView>
#include <QStackedWidget>
#include <QTreeView>

#include "file_list_model.h"

class FileListView : public QStackedWidget {
  Q_OBJECT
 public:
  enum ViewStyle { vsReport, vsList, vsIcon };
  static constexpr int kMinimumColumnWidth = 81;

  FileListView(const QString& objectName, QWidget* parent);

  FileListModel* Model() const { return model_; }
  QTreeView* ReportView() const { return report_; }
  QListView* IconView() const { return icons_; }
  QAbstractItemView* CurrentView() const;

  void SetViewStyle(ViewStyle style);
  [[nodiscard]] ViewStyle Style() const { return style_; }
  void SetGroupsVisible(bool visible);
  [[nodiscard]] bool GroupsVisible() const { return groupsVisible_; }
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

  FileListModel* model_;
  QTreeView* report_;
  QListView* icons_;
  ViewStyle style_ = vsReport;
  bool groupsVisible_ = true;
};
