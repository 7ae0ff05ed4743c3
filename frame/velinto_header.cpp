/*
 * Builds the fixed-height header panel: a picture at a fixed spot, a title, a trailing layout for
 * extra widgets, and the caption buttons picked by flags, each with a drawn white glyph. Button
 * clicks are passed on as signals. A left press, a move with the left button held, and a
 * double-click on the panel become pressed, dragged and doubleClicked with global positions, so
 * the owning window does the moving. The picture and title let the mouse through, so presses on
 * them reach the panel. The gradient painter is static, so the window can paint the same colours
 * around the header.
 */
#include "velinto_header.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "program_folders.h"

namespace {

constexpr int kHeaderHeight = 58;
constexpr QPoint kPicturePosition(28, 10);

enum class Glyph { Help, Minimize, Maximize, Restore, Close };

// Caption glyphs are drawn, so that they stay crisp at every scale and need no files.
QIcon GlyphIcon(Glyph glyph) {
  // Glyphs are drawn on a 32-pixel canvas and shown at the 16-pixel icon size that MakeButton
  // sets.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (glyph) {
    case Glyph::Help: {
      QFont font = painter.font();
      font.setPixelSize(22);
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case Glyph::Minimize: painter.drawLine(9, 22, 23, 22); break;
    case Glyph::Maximize: painter.drawRect(9, 9, 14, 14); break;
    case Glyph::Restore:
      painter.drawRect(8, 12, 12, 12);
      // The front window is 8..20 × 12..24. The polyline draws only the visible top and right
      // edges of a back window spanning 12..24 × 8..20, offset 4 px up and right.
      painter.drawPolyline(QPolygon({QPoint(12, 12), QPoint(12, 8), QPoint(24, 8), QPoint(24, 20), QPoint(20, 20)}));
      break;
    case Glyph::Close:
      painter.drawLine(9, 9, 23, 23);
      painter.drawLine(23, 9, 9, 23);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

VelintoHeader::VelintoHeader(Buttons buttons, QWidget* parent)
    : QWidget(parent), picture_(new QLabel(this)), title_(new QLabel(this)) {
  setObjectName(QStringLiteral("pn_header"));
  setFixedHeight(kHeaderHeight);
  const QPixmap picture = frame::LoadGraphic(QStringLiteral("header.png"));
  picture_->setObjectName(QStringLiteral("img_header"));
  picture_->setPixmap(picture);
  picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture_->move(kPicturePosition);
  // A missing picture gives an empty size, so the left margin below then counts only the 28-px
  // offset.
  picture_->resize(picture.isNull() ? QSize() : picture.size());

  title_->setObjectName(QStringLiteral("lbl_title"));
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  title_->setStyleSheet(QStringLiteral("color: #3b2600; font-size: 15px; font-weight: 600;"));

  auto* layout = new QHBoxLayout(this);
  // The title starts 24 px after the picture: for a 120-px-wide picture the left margin is 28 +
  // 120 + 24 = 172.
  layout->setContentsMargins(kPicturePosition.x() + picture_->width() + 24, 0, 8, 0);
  layout->setSpacing(4);
  layout->addWidget(title_);
  // The stretch pushes the trailing widgets and the caption buttons to the right edge.
  layout->addStretch(1);
  trailing_ = new QHBoxLayout;
  trailing_->setSpacing(6);
  layout->addLayout(trailing_);
  layout->addSpacing(12);
  // Buttons always appear in the order Help, Minimize, Maximize, Close, whatever flags are given.
  // Only help_ and maximize_ are kept for later use.
  if (buttons & HelpButton) {
    help_ = MakeButton(QStringLiteral("btn_help"), tr("Help"), GlyphIcon(Glyph::Help));
    connect(help_, &QToolButton::clicked, this, &VelintoHeader::helpClicked);
    layout->addWidget(help_);
  }
  if (buttons & MinimizeButton) {
    auto* minimize = MakeButton(QStringLiteral("btn_minimize"), tr("Minimize"), GlyphIcon(Glyph::Minimize));
    connect(minimize, &QToolButton::clicked, this, &VelintoHeader::minimizeClicked);
    layout->addWidget(minimize);
  }
  if (buttons & MaximizeButton) {
    maximize_ = MakeButton(QStringLiteral("btn_maximize"), tr("Maximize"), GlyphIcon(Glyph::Maximize));
    connect(maximize_, &QToolButton::clicked, this, &VelintoHeader::maximizeClicked);
    layout->addWidget(maximize_);
  }
  if (buttons & CloseButton) {
    auto* close = MakeButton(QStringLiteral("btn_close"), tr("Close"), GlyphIcon(Glyph::Close));
    // This style replaces the one set in MakeButton, so the hover turns red only on Close.
    close->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 4px; }"
                       "QToolButton:hover { background: rgba(200, 40, 20, 200); }"));
    connect(close, &QToolButton::clicked, this, &VelintoHeader::closeClicked);
    layout->addWidget(close);
  }
}

QToolButton* VelintoHeader::MakeButton(const QString& objectName, const QString& toolTip, const QIcon& icon) {
  auto* button = new QToolButton(this);
  button->setObjectName(objectName);
  button->setToolTip(toolTip);
  button->setIcon(icon);
  button->setIconSize(QSize(16, 16));
  button->setFixedSize(30, 26);
  button->setAutoRaise(true);
  // NoFocus keeps a click on a caption button from taking the keyboard focus away from the
  // window's controls.
  button->setFocusPolicy(Qt::NoFocus);
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; border-radius: 4px; }"
                     "QToolButton:hover { background: rgba(255, 255, 255, 70); }"));
  return button;
}

void VelintoHeader::SetTitle(const QString& title) {
  title_->setText(title);
}

void VelintoHeader::AddTrailingWidget(QWidget* widget) {
  trailing_->addWidget(widget);
}

void VelintoHeader::SetMaximized(bool maximized) {
  // A header built without a maximize button has nothing to update.
  if (maximize_ == nullptr) return;
  maximize_->setIcon(GlyphIcon(maximized ? Glyph::Restore : Glyph::Maximize));
  maximize_->setToolTip(maximized ? tr("Restore") : tr("Maximize"));
}

void VelintoHeader::PaintHeaderGradient(QPainter& painter, const QRect& rect) {
  // Example: a rect at top 0 with height 58 gives middle 29, so upper covers rows 0–28 and lower
  // covers rows 29–57 (57 − 29 + 1 = 29). With height 62, each half is 31 rows.
  const int middle = rect.top() + rect.height() / 2;
  const QRect upper(rect.left(), rect.top(), rect.width(), middle - rect.top());
  const QRect lower(rect.left(), middle, rect.width(), rect.bottom() - middle + 1);
  QLinearGradient upperGradient(upper.topLeft(), upper.bottomLeft());
  upperGradient.setColorAt(0, QColor(249, 207, 109));
  upperGradient.setColorAt(1, QColor(249, 171, 0));
  QLinearGradient lowerGradient(lower.topLeft(), lower.bottomLeft());
  lowerGradient.setColorAt(0, QColor(224, 162, 0));
  lowerGradient.setColorAt(1, QColor(229, 159, 0));
  painter.fillRect(upper, upperGradient);
  painter.fillRect(lower, lowerGradient);
}

void VelintoHeader::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintHeaderGradient(painter, rect());
}

void VelintoHeader::mousePressEvent(QMouseEvent* event) {
  // Global positions let the window compute its offset no matter where the header sits inside it.
  if (event->button() == Qt::LeftButton) emit pressed(event->globalPosition().toPoint());
}

void VelintoHeader::mouseMoveEvent(QMouseEvent* event) {
  // buttons() gives the buttons held down; a move event has no button of its own.
  if (event->buttons() & Qt::LeftButton) emit dragged(event->globalPosition().toPoint());
}

void VelintoHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}
