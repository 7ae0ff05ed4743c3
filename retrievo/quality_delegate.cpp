/*
 * Paints a strip of star pictures over the standard cell for items that carry a value under
 * FileListModel::StarsRole, and widens those cells to fit the strip; other cells draw and size as
 * usual.
 */
#include "quality_delegate.h"

#include <QPainter>

#include "file_list_model.h"
#include "program_folders.h"

namespace {

constexpr QSize kStripSize(80, 16);

}  // namespace

QualityDelegate::QualityDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      filled_(frame::LoadGraphic(QStringLiteral("favorites.bmp"))),
      empty_(frame::LoadGraphic(QStringLiteral("favorites_dis.bmp"))) {
  // The pictures have a white background; it is keyed out so that the stars blend into any row.
  for (QPixmap* picture : {&filled_, &empty_}) {
    if (!picture->isNull()) picture->setMask(picture->createMaskFromColor(Qt::white));
  }
}

void QualityDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QVariant stars = index.data(FileListModel::StarsRole);
  if (!stars.isValid()) return;
  // With no empty-star picture, each cell gets an even share of the strip: 80 / 5 = 16 pixels.
  const int cellWidth = empty_.isNull() ? kStripSize.width() / kStars : empty_.width();
  const int top = option.rect.top() + (option.rect.height() - kStripSize.height()) / 2;
  for (int cell = 0; cell < kStars; ++cell) {
    // A count of 3 fills cells 0 to 2 and leaves 3 and 4 empty; any count above 5 fills all five.
    const QPixmap& picture = cell < stars.toInt() ? filled_ : empty_;
    if (!picture.isNull()) painter->drawPixmap(option.rect.left() + 2 + cell * cellWidth, top, picture);
  }
}

QSize QualityDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (!index.data(FileListModel::StarsRole).isValid()) return size;
  return {kStripSize.width() + 4, std::max(size.height(), kStripSize.height())};
}
