// Draws the "Quality" column: five star cells, the first ones filled ("favorites.bmp"), the rest empty
// ("favorites_dis.bmp"). A picture that cannot be loaded leaves its cells blank.
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class QualityDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kStars = 5;

  explicit QualityDelegate(QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QPixmap filled_;
  QPixmap empty_;
};
