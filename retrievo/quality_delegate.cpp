#include "quality_delegate.h"

#include <QPainter>

#include "file_list_model.h"
#include "program_folders.h"

namespace {

constexpr QSize kStripSize(80, 16);

}  // namespace

TQualityDelegate::TQualityDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      FFilled(frame::LoadGraphic(QStringLiteral("favorites.bmp"))),
      FEmpty(frame::LoadGraphic(QStringLiteral("favorites_dis.bmp"))) {
  // The pictures have a white background; it is keyed out so that the stars blend into any row.
  for (QPixmap* picture : {&FFilled, &FEmpty}) {
    if (!picture->isNull()) picture->setMask(picture->createMaskFromColor(Qt::white));
  }
}

void TQualityDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QVariant stars = index.data(TFileListModel::StarsRole);
  if (!stars.isValid()) return;
  const int cellWidth = FEmpty.isNull() ? kStripSize.width() / kStars : FEmpty.width();
  const int top = option.rect.top() + (option.rect.height() - kStripSize.height()) / 2;
  for (int cell = 0; cell < kStars; ++cell) {
    const QPixmap& picture = cell < stars.toInt() ? FFilled : FEmpty;
    if (!picture.isNull()) painter->drawPixmap(option.rect.left() + 2 + cell * cellWidth, top, picture);
  }
}

QSize TQualityDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (!index.data(TFileListModel::StarsRole).isValid()) return size;
  return {kStripSize.width() + 4, std::max(size.height(), kStripSize.height())};
}
