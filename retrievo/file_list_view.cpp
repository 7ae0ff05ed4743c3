/*
 * Shows one FileListModel through two views stacked in this widget: a QTreeView report, which
 * alone can show the grouped form, and a QListView used for both the list and the icon styles.
 * SetViewStyle picks the visible page and turns grouping on only for the report with groups
 * visible. After each model reset or re-layout, Prepare spans and expands the group rows again.
 * Selection changes in either view, and model resets, emit itemSelectionChanged with the first
 * selected entry, read from the current view in list order.
 */
#include "file_list_view.h"

#include <QHeaderView>
#include <QMenu>

#include "quality_delegate.h"

namespace {

// Start widths in Column order; none is below kMinimumColumnWidth (81), so resizeSection keeps
// each one as given.
constexpr int kColumnWidths[FileListModel::kColumns] = {210, 84, 150, 81, 81, 92, 150, 240};

}  // namespace

FileListView::FileListView(const QString& objectName, QWidget* parent)
    : QStackedWidget(parent),
      model_(new FileListModel(this)),
      report_(new QTreeView(this)),
      icons_(new QListView(this)) {
  setObjectName(objectName);
  report_->setObjectName(objectName + QStringLiteral("_report"));
  icons_->setObjectName(objectName + QStringLiteral("_icons"));
  report_->setModel(model_);
  report_->setItemDelegateForColumn(FileListModel::colQuality, new QualityDelegate(report_));
  report_->setUniformRowHeights(true);
  report_->setAllColumnsShowFocus(true);
  report_->setAlternatingRowColors(true);
  report_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  report_->setSelectionBehavior(QAbstractItemView::SelectRows);
  report_->setExpandsOnDoubleClick(false);
  report_->setIconSize(QSize(16, 16));
  report_->setIndentation(14);
  QHeaderView* header = report_->header();
  header->setMinimumSectionSize(kMinimumColumnWidth);
  header->setStretchLastSection(false);
  header->setSectionsMovable(true);
  for (int column = 0; column < FileListModel::kColumns; ++column) header->resizeSection(column, kColumnWidths[column]);
  // With the indicator at -1, enabling sorting asks the model to sort column -1 instead of sorting
  // by the file name.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  report_->setSortingEnabled(true);

  icons_->setModel(model_);
  icons_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  icons_->setResizeMode(QListView::Adjust);
  icons_->setUniformItemSizes(true);

  addWidget(report_);
  addWidget(icons_);
  // Spans and expansion belong to the rows that were replaced, so the group rows must be prepared
  // again.
  connect(model_, &QAbstractItemModel::modelReset, this, &FileListView::Prepare);
  connect(model_, &QAbstractItemModel::layoutChanged, this, &FileListView::Prepare);
  // A reset drops the selection without telling the selection model's listeners.
  connect(model_, &QAbstractItemModel::modelReset, this, &FileListView::EmitSelection);
  // setModel gives each view a new selection model, so these connections must come after the
  // setModel calls above.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListView::EmitSelection);
  }
}

// Group rows span the whole width and stay open.
void FileListView::Prepare() {
  // In the ungrouped form the top-level rows are entries and need no spanning.
  if (!model_->Grouped()) return;
  for (int row = 0; row < model_->rowCount(); ++row) {
    report_->setFirstColumnSpanned(row, {}, true);
    report_->expand(model_->index(row, 0));
  }
}

QAbstractItemView* FileListView::CurrentView() const {
  // Both the list and the icon styles use the list view.
  return style_ == vsReport ? static_cast<QAbstractItemView*>(report_) : icons_;
}

void FileListView::SetViewStyle(ViewStyle style) {
  style_ = style;
  // Grouping changes the shape of the model shared by both views; the list and icon styles always
  // get the flat form.
  model_->SetGrouped(style == vsReport && groupsVisible_);
  // Expand arrows only make sense when there are group rows to open.
  report_->setRootIsDecorated(model_->Grouped());
  if (style == vsList) {
    icons_->setViewMode(QListView::ListMode);
    icons_->setFlow(QListView::TopToBottom);
    icons_->setWrapping(true);
    icons_->setIconSize(QSize(16, 16));
    // An empty grid size clears the 110x86 grid that icon style sets, so list items take their own
    // size.
    icons_->setGridSize(QSize());
  } else if (style == vsIcon) {
    icons_->setViewMode(QListView::IconMode);
    icons_->setIconSize(QSize(48, 48));
    icons_->setGridSize(QSize(110, 86));
    icons_->setWordWrap(true);
  }
  setCurrentWidget(style == vsReport ? static_cast<QWidget*>(report_) : icons_);
}

void FileListView::SetGroupsVisible(bool visible) {
  groupsVisible_ = visible;
  // Applying the style again makes grouping follow both the style and this flag.
  SetViewStyle(style_);
}

void FileListView::SetColumnVisible(int column, bool visible) {
  report_->setColumnHidden(column, !visible);
}

bool FileListView::IsColumnVisible(int column) const {
  return !report_->isColumnHidden(column);
}

void FileListView::SetContextMenu(QMenu* menu) {
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, menu,
            [menu, view](const QPoint& position) { menu->popup(view->viewport()->mapToGlobal(position)); });
  }
}

// In list order (groups first to last, rows top to bottom), whatever order they were selected in.
QList<PItemData> FileListView::SelectedItems() const {
  const QItemSelectionModel* selection = CurrentView()->selectionModel();
  QList<PItemData> items;
  // The model is walked rather than selectedIndexes(), so the result follows list order; group
  // rows themselves are never returned.
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex top = model_->index(row, 0);
    if (!model_->IsGroupRow(top)) {
      if (selection->isSelected(top)) items.append(model_->Item(top));
      continue;
    }
    for (int child = 0; child < model_->rowCount(top); ++child) {
      const QModelIndex index = model_->index(child, 0, top);
      if (selection->isSelected(index)) items.append(model_->Item(index));
    }
  }
  return items;
}

void FileListView::EmitSelection() {
  const QList<PItemData> items = SelectedItems();
  // The first entry in list order is sent, or nullptr when nothing is selected.
  emit itemSelectionChanged(items.isEmpty() ? nullptr : items.first());
}
