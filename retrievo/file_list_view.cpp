#include "file_list_view.h"

#include <QHeaderView>
#include <QMenu>

#include "quality_delegate.h"

namespace {

constexpr int kColumnWidths[TFileListModel::kColumns] = {210, 84, 150, 81, 81, 92, 150, 240};

}  // namespace

TFileListView::TFileListView(const QString& objectName, QWidget* parent)
    : QStackedWidget(parent),
      FModel(new TFileListModel(this)),
      FReport(new QTreeView(this)),
      FIcons(new QListView(this)) {
  setObjectName(objectName);
  FReport->setObjectName(objectName + QStringLiteral("_report"));
  FIcons->setObjectName(objectName + QStringLiteral("_icons"));
  FReport->setModel(FModel);
  FReport->setItemDelegateForColumn(TFileListModel::colQuality, new TQualityDelegate(FReport));
  FReport->setUniformRowHeights(true);
  FReport->setAllColumnsShowFocus(true);
  FReport->setAlternatingRowColors(true);
  FReport->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  FReport->setExpandsOnDoubleClick(false);
  FReport->setIconSize(QSize(16, 16));
  FReport->setIndentation(14);
  QHeaderView* header = FReport->header();
  header->setMinimumSectionSize(kMinimumColumnWidth);
  header->setStretchLastSection(false);
  header->setSectionsMovable(true);
  for (int column = 0; column < TFileListModel::kColumns; ++column)
    header->resizeSection(column, kColumnWidths[column]);
  header->setSortIndicator(-1, Qt::AscendingOrder);
  FReport->setSortingEnabled(true);

  FIcons->setModel(FModel);
  FIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FIcons->setResizeMode(QListView::Adjust);
  FIcons->setUniformItemSizes(true);

  addWidget(FReport);
  addWidget(FIcons);
  connect(FModel, &QAbstractItemModel::modelReset, this, &TFileListView::Prepare);
  connect(FModel, &QAbstractItemModel::layoutChanged, this, &TFileListView::Prepare);
  // A reset drops the selection without telling the selection model's listeners.
  connect(FModel, &QAbstractItemModel::modelReset, this, &TFileListView::EmitSelection);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)}) {
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFileListView::EmitSelection);
  }
}

// Group rows span the whole width and stay open.
void TFileListView::Prepare() {
  if (!FModel->Grouped()) return;
  for (int row = 0; row < FModel->rowCount(); ++row) {
    FReport->setFirstColumnSpanned(row, {}, true);
    FReport->expand(FModel->index(row, 0));
  }
}

QAbstractItemView* TFileListView::CurrentView() const {
  return FStyle == vsReport ? static_cast<QAbstractItemView*>(FReport) : FIcons;
}

void TFileListView::SetViewStyle(ViewStyle style) {
  FStyle = style;
  FModel->SetGrouped(style == vsReport && FGroupsVisible);
  FReport->setRootIsDecorated(FModel->Grouped());
  if (style == vsList) {
    FIcons->setViewMode(QListView::ListMode);
    FIcons->setFlow(QListView::TopToBottom);
    FIcons->setWrapping(true);
    FIcons->setIconSize(QSize(16, 16));
    FIcons->setGridSize(QSize());
  } else if (style == vsIcon) {
    FIcons->setViewMode(QListView::IconMode);
    FIcons->setIconSize(QSize(48, 48));
    FIcons->setGridSize(QSize(110, 86));
    FIcons->setWordWrap(true);
  }
  setCurrentWidget(style == vsReport ? static_cast<QWidget*>(FReport) : FIcons);
}

void TFileListView::SetGroupsVisible(bool visible) {
  FGroupsVisible = visible;
  SetViewStyle(FStyle);
}

void TFileListView::SetColumnVisible(int column, bool visible) {
  FReport->setColumnHidden(column, !visible);
}

bool TFileListView::IsColumnVisible(int column) const {
  return !FReport->isColumnHidden(column);
}

void TFileListView::SetContextMenu(QMenu* menu) {
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, menu,
            [menu, view](const QPoint& position) { menu->popup(view->viewport()->mapToGlobal(position)); });
  }
}

// In list order (groups first to last, rows top to bottom), whatever order they were selected in.
QList<PItemData> TFileListView::SelectedItems() const {
  const QItemSelectionModel* selection = CurrentView()->selectionModel();
  QList<PItemData> items;
  for (int row = 0; row < FModel->rowCount(); ++row) {
    const QModelIndex top = FModel->index(row, 0);
    if (!FModel->IsGroupRow(top)) {
      if (selection->isSelected(top)) items.append(FModel->Item(top));
      continue;
    }
    for (int child = 0; child < FModel->rowCount(top); ++child) {
      const QModelIndex index = FModel->index(child, 0, top);
      if (selection->isSelected(index)) items.append(FModel->Item(index));
    }
  }
  return items;
}

void TFileListView::EmitSelection() {
  const QList<PItemData> items = SelectedItems();
  emit itemSelectionChanged(items.isEmpty() ? nullptr : items.first());
}
