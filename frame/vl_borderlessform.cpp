/*
 * Builds a frameless top-level window whose header widget stands in for the system title bar.
 * Header signals start moves, toggle maximise, minimise, close and open help. A thin painted frame
 * with corner grips appears only while the window is neither maximised nor full screen and its
 * size is not locked. ApplyWindowState recomputes the margins, grip visibility and header look
 * whenever changeEvent sees a new window state, and also at construction and when the size is
 * locked. Moves and edge resizes go to the window system through QWindow, with a follow-the-mouse
 * fallback for moves.
 */
#include "vl_borderlessform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWindow>

#include "help.h"
#include "help_window.h"
#include "online_check.h"
#include "program_folders.h"

namespace {

// Width in pixels of the sizing band at each edge: it is the layout margin, the hit zone in
// mousePressEvent and the extra height of the painted header gradient.
constexpr int kFrameWidth = 4;

// A size grip that shows the frame's corner picture.
class TCornerGrip : public QSizeGrip {
 public:
  // The grip's fixed size comes from the picture; if the picture fails to load, a 16x16 grip drawn
  // by QSizeGrip is used instead.
  explicit TCornerGrip(QWidget* parent) : QSizeGrip(parent), FCorner(frame::LoadGraphic(QStringLiteral("corner.png"))) {
    setObjectName(QStringLiteral("img_corner"));
    setFixedSize(FCorner.isNull() ? QSize(16, 16) : FCorner.size());
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (FCorner.isNull()) {
      QSizeGrip::paintEvent(event);
      return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, FCorner);
  }

 private:
  QPixmap FCorner;
};

}  // namespace

// FoldWindowState starts from the current state so that changeEvent reacts only to later changes.
TVelintoBorderlessForm::TVelintoBorderlessForm(TVelintoHeader::Buttons buttons, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint),
      FoldWindowState(windowState()),
      FHeader(new TVelintoHeader(buttons, this)),
      FClient(new QWidget(this)) {
  // Closing only hides the window, so the object outlives close().
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->addWidget(FHeader);
  // Stretch 1 gives the client widget all spare height, and the header keeps its own height.
  layout->addWidget(FClient, 1);
  connect(FHeader, &TVelintoHeader::pressed, this, &TVelintoBorderlessForm::PerformMoveForm);
  connect(FHeader, &TVelintoHeader::dragged, this, &TVelintoBorderlessForm::DragTo);
  connect(FHeader, &TVelintoHeader::doubleClicked, this, &TVelintoBorderlessForm::PerformDoubleClickHeader);
  connect(FHeader, &TVelintoHeader::helpClicked, this, [this] { LaunchHelp(); });
  connect(FHeader, &TVelintoHeader::minimizeClicked, this, &QWidget::showMinimized);
  // The maximise button uses the same toggle as a double-click, including the refusal for a locked
  // size.
  connect(FHeader, &TVelintoHeader::maximizeClicked, this, &TVelintoBorderlessForm::PerformDoubleClickHeader);
  connect(FHeader, &TVelintoHeader::closeClicked, this, &QWidget::close);
  ApplyWindowState();
}

// Grips are kept in FGrips so ApplyWindowState can hide or show them later. Each grip starts
// visible only if the frame is shown now; the caller places it in a layout.
QWidget* TVelintoBorderlessForm::CreateCornerGrip(QWidget* parent) {
  auto* grip = new TCornerGrip(parent);
  FGrips.append(grip);
  grip->setVisible(HasSizingFrame());
  return grip;
}

// With minimum equal to maximum, HasSizingFrame turns false, so the frame and grips go and
// PerformDoubleClickHeader stops maximising.
void TVelintoBorderlessForm::LockFormSizing() {
  setMaximumSize(size());
  SetMinSizeToCurrentSize();
  ApplyWindowState();
}

void TVelintoBorderlessForm::SetMinSizeToCurrentSize() {
  setMinimumSize(size());
}

// The help URL depends on the form name, the language and whether frame::IsOnline reports a
// connection.
void LaunchFormHelp(const QString& form, const QString& languageCode, QWidget* parent) {
  const bool online = frame::IsOnline(true);
  frame::OpenHelpPage(frame::HelpUrlFor(form, languageCode, online), parent);
}

void TVelintoHelpDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // The dialog passes an empty language code.
    LaunchFormHelp(objectName(), {}, this);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TVelintoBorderlessForm::LaunchHelp(const QString& languageCode) {
  LaunchFormHelp(objectName(), languageCode, this);
}

// The move starts only once the mouse has moved past the drag distance: a window manager that takes
// over the pointer at once would swallow the second click of a double-click.
bool TVelintoBorderlessForm::PerformMoveForm(QPoint globalPosition) {
  // Both flags reset on every press, so a drag from an earlier press cannot carry on.
  FManualDrag = false;
  FMovePending = false;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return false;
  FMovePending = true;
  FPressPosition = globalPosition;
  // This is the press point relative to the frame's top-left corner. With a press at (500,300) and
  // the frame at (400,280), the offset is (100,20); the mouse at (600,350) then moves the window
  // to (500,330).
  FDragOffset = globalPosition - frameGeometry().topLeft();
  return true;
}

void TVelintoBorderlessForm::DragTo(QPoint globalPosition) {
  if (windowState() != Qt::WindowNoState) return;
  if (FMovePending) {
    // The distance is a Manhattan distance. If startDragDistance is 10, a move of (4,5) stays
    // pending and (6,5) starts the move.
    if ((globalPosition - FPressPosition).manhattanLength() < QApplication::startDragDistance()) return;
    FMovePending = false;
    // Once the window manager has taken over, later dragged events do nothing, because FManualDrag
    // stays false.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
    // Platforms without system moves: follow the mouse ourselves.
    FManualDrag = true;
  }
  if (FManualDrag) move(globalPosition - FDragOffset);
}

void TVelintoBorderlessForm::PerformDoubleClickHeader() {
  if (minimumSize() == maximumSize()) return;  // a locked window keeps its size
  // Any other state, whether maximised, minimised or full screen, returns to normal.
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
  // FLockResizing blocks nested handling while ApplyWindowState runs.
  if (event->type() != QEvent::WindowStateChange || FLockResizing) return;
  FLockResizing = true;
  // Repeated state events with no real change are skipped.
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
  // The margins keep child widgets off the painted border and off the edge band that
  // mousePressEvent tests.
  layout()->setContentsMargins(margin, margin, margin, margin);
  for (QWidget* grip : std::as_const(FGrips)) grip->setVisible(frameShown);
  FHeader->SetMaximized(windowState() & Qt::WindowMaximized);
  update();
}

void TVelintoBorderlessForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    LaunchHelp();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TVelintoBorderlessForm::mousePressEvent(QMouseEvent* event) {
  // Resizing by edge only applies in the framed state and needs a native window handle.
  if (!HasSizingFrame() || windowHandle() == nullptr) return QWidget::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  Qt::Edges edges;
  // For a width of 800, x values 0 to 3 are the left band and 796 to 799 the right band. A press
  // at (2,2) gives Left|Top, which is a diagonal resize.
  if (p.x() < kFrameWidth) edges |= Qt::LeftEdge;
  if (p.x() >= width() - kFrameWidth) edges |= Qt::RightEdge;
  if (p.y() < kFrameWidth) edges |= Qt::TopEdge;
  if (p.y() >= height() - kFrameWidth) edges |= Qt::BottomEdge;
  // A press inside the client area, or a failed system resize, goes on to QWidget.
  if (edges != Qt::Edges() && windowHandle()->startSystemResize(edges)) return;
  QWidget::mousePressEvent(event);
}

void TVelintoBorderlessForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!HasSizingFrame()) return;
  // The gradient also covers the top frame band, so the strip above the header matches it.
  TVelintoHeader::PaintHeaderGradient(painter, QRect(0, 0, width(), FHeader->height() + kFrameWidth));
  painter.setPen(QColor(176, 120, 0));
  // Shrinking by 1 keeps the 1-pixel pen inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
