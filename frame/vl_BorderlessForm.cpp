/*
 * A frameless top-level window: a VelintoHeader above a client widget, with F1 help and its own
 * moving and resizing. Header signals drive moving (PerformMoveForm on press, DragTo on drag),
 * maximize/restore and close. State changes reach ApplyWindowState through changeEvent. It shows
 * the 4-px sizing frame and the corner grips only in the normal state and only while the minimum
 * and maximum sizes differ; a press on that frame starts a system resize. LockFormSizing makes
 * both sizes equal, which also ends double-click maximizing.
 */
#include "vl_BorderlessForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWindow>

#include "help.h"
#include "help_window.h"
#include "online_check.h"
#include "program_folders.h"

namespace {

constexpr int kFrameWidth = 4;

// A size grip that shows the frame's corner picture.
class CornerGrip : public QSizeGrip {
 public:
  // Without the corner picture the grip is 16×16 and paints the standard grip.
  explicit CornerGrip(QWidget* parent) : QSizeGrip(parent), corner_(frame::LoadGraphic(QStringLiteral("corner.png"))) {
    setObjectName(QStringLiteral("img_corner"));
    setFixedSize(corner_.isNull() ? QSize(16, 16) : corner_.size());
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (corner_.isNull()) {
      QSizeGrip::paintEvent(event);
      return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, corner_);
  }

 private:
  QPixmap corner_;
};

}  // namespace

TVelintoBorderlessForm::TVelintoBorderlessForm(VelintoHeader::Buttons buttons, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint),
      FoldWindowState(windowState()),
      header_(new VelintoHeader(buttons, this)),
      client_(new QWidget(this)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Mouse tracking delivers moves with no button held, which the resize cursors over the frame
  // need.
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(client_, 1);
  connect(header_, &VelintoHeader::pressed, this, &TVelintoBorderlessForm::PerformMoveForm);
  connect(header_, &VelintoHeader::dragged, this, &TVelintoBorderlessForm::DragTo);
  connect(header_, &VelintoHeader::doubleClicked, this, &TVelintoBorderlessForm::PerformDoubleClickHeader);
  connect(header_, &VelintoHeader::helpClicked, this, [this] { LaunchHelp(); });
  connect(header_, &VelintoHeader::minimizeClicked, this, &QWidget::showMinimized);
  connect(header_, &VelintoHeader::maximizeClicked, this, &TVelintoBorderlessForm::PerformDoubleClickHeader);
  connect(header_, &VelintoHeader::closeClicked, this, &QWidget::close);
  // The first call matches the margins, grips and maximize glyph to the state the window starts
  // in.
  ApplyWindowState();
}

QWidget* TVelintoBorderlessForm::CreateCornerGrip(QWidget* parent) {
  auto* grip = new CornerGrip(parent);
  grips_.append(grip);
  // A grip created later gets the current visibility; after that, ApplyWindowState keeps it in
  // step.
  grip->setVisible(HasSizingFrame());
  return grip;
}

void TVelintoBorderlessForm::LockFormSizing() {
  // With both limits at the current size, HasSizingFrame turns false, so ApplyWindowState removes
  // the margins and hides the grips.
  setMaximumSize(size());
  SetMinSizeToCurrentSize();
  ApplyWindowState();
}

void TVelintoBorderlessForm::CenterOnScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TVelintoBorderlessForm::SetMinSizeToCurrentSize() {
  setMinimumSize(size());
}

void LaunchFormHelp(const QString& form, const QString& languageCode, QWidget* parent) {
  // Each help request makes a fresh online check to choose the page, so it may block for a few
  // seconds.
  const bool online = frame::IsOnline(true);
  frame::OpenHelpPage(frame::HelpUrlFor(form, languageCode, online), parent);
}

void VelintoHelpDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    LaunchFormHelp(objectName(), {}, this);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TVelintoBorderlessForm::LaunchHelp(const QString& languageCode) {
  LaunchFormHelp(objectName(), languageCode, this);
}

// A press alone must not hand the pointer to the window manager, or the second click of a double-click
// may go to it; the move starts once the mouse has gone past the drag distance. From there the window
// follows the mouse itself wherever a program may place its windows (X11): a window manager's move
// started at that point would begin where the window was, and the way to the drag distance would be
// lost (a catch-up move sent just before it is dropped). Only Wayland needs the compositor's move.
bool TVelintoBorderlessForm::PerformMoveForm(QPoint globalPosition) {
  dragging_ = false;
  movePending_ = false;
  // When maximized, minimized or full screen, both flags stay cleared, so later drags move nothing
  // until the next press.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return false;
  movePending_ = true;
  pressPosition_ = globalPosition;
  // The offset from the frame's top-left corner keeps the point under the mouse fixed while the
  // window follows it.
  dragOffset_ = globalPosition - frameGeometry().topLeft();
  return true;
}

void TVelintoBorderlessForm::DragTo(QPoint globalPosition) {
  if (windowState() != Qt::WindowNoState) return;
  if (movePending_) {
    // Example: with a drag distance of 10, moving 4 right and 5 down (9 in total) does nothing
    // yet.
    if ((globalPosition - pressPosition_).manhattanLength() < QApplication::startDragDistance()) return;
    movePending_ = false;
    // If the compositor refuses the move, the code falls through to moving the window itself.
    // After a move it accepts, dragging_ stays false and later drags are ignored.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle() != nullptr &&
        windowHandle()->startSystemMove()) {
      return;
    }
    dragging_ = true;
  }
  if (dragging_) move(globalPosition - dragOffset_);
}

void TVelintoBorderlessForm::PerformDoubleClickHeader() {
  // A locked window also ignores the header's maximize button, which is routed here.
  if (minimumSize() == maximumSize()) return;  // a locked window keeps its size
  if (windowState() == Qt::WindowNoState) {
    showMaximized();
  } else {
    showNormal();
  }
}

bool TVelintoBorderlessForm::HasSizingFrame() const {
  return !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && minimumSize() != maximumSize();
}

void TVelintoBorderlessForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The flag keeps state changes caused while the state is being applied from running the handler
  // again.
  if (event->type() != QEvent::WindowStateChange || FLockResizing) return;
  FLockResizing = true;
  if (windowState() != FoldWindowState) {
    FoldWindowState = windowState();
    ApplyWindowState();
  }
  FLockResizing = false;
}

// Borderless while maximised; a thin sizing frame (and the corner grips) in the normal state.
void TVelintoBorderlessForm::ApplyWindowState() {
  const bool frameShown = HasSizingFrame();
  const int margin = frameShown ? kFrameWidth : 0;
  layout()->setContentsMargins(margin, margin, margin, margin);
  for (QWidget* grip : std::as_const(grips_)) grip->setVisible(frameShown);
  header_->SetMaximized(windowState() & Qt::WindowMaximized);
  update();
}

void TVelintoBorderlessForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    LaunchHelp();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Example: width 800 gives left for x 0–3 and right for x 796–799; the point (2, 2) yields Left |
// Top.
Qt::Edges TVelintoBorderlessForm::FrameEdgesAt(QPoint p) const {
  Qt::Edges edges;
  if (!HasSizingFrame()) return edges;
  if (p.x() < kFrameWidth) edges |= Qt::LeftEdge;
  if (p.x() >= width() - kFrameWidth) edges |= Qt::RightEdge;
  if (p.y() < kFrameWidth) edges |= Qt::TopEdge;
  if (p.y() >= height() - kFrameWidth) edges |= Qt::BottomEdge;
  return edges;
}

void TVelintoBorderlessForm::mousePressEvent(QMouseEvent* event) {
  const Qt::Edges edges = FrameEdgesAt(event->position().toPoint());
  // If the system resize cannot start, or the press is not on the frame, normal handling goes on.
  if (edges != Qt::Edges() && windowHandle() != nullptr && windowHandle()->startSystemResize(edges)) return;
  QWidget::mousePressEvent(event);
}

// Over the frame the pointer shows which way the window resizes.
void TVelintoBorderlessForm::mouseMoveEvent(QMouseEvent* event) {
  const Qt::Edges edges = FrameEdgesAt(event->position().toPoint());
  const bool horizontal = (edges & (Qt::LeftEdge | Qt::RightEdge)) != 0;
  const bool vertical = (edges & (Qt::TopEdge | Qt::BottomEdge)) != 0;
  // The top-left and bottom-right corners take the diagonal that falls from top-left to
  // bottom-right; the other two corners take the opposite one.
  const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
  } else if (horizontal || vertical) {
    setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void TVelintoBorderlessForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!HasSizingFrame()) return;
  // The gradient runs from y 0 through the 4-px top frame strip, so the frame above the header
  // continues the header's colours.
  VelintoHeader::PaintHeaderGradient(painter, QRect(0, 0, width(), header_->height() + kFrameWidth));
  painter.setPen(QColor(176, 120, 0));
  // Shrinking by one pixel keeps the 1-px outline inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
