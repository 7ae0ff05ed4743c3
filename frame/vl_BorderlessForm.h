// The borderless window of both programs: its own header (drag to move, double-click to maximise and
// restore), a resize frame only while the window is in the normal state, F1 help.
#pragma once

#include <QWidget>

#include "velinto_header.h"

#include <QDialog>

// Opens the help for a window (its object name) in the given language ("" = the current one).
void LaunchFormHelp(const QString& form, const QString& languageCode = {}, QWidget* parent = nullptr);

// A dialog of the programs: F1 opens its help.
class VelintoHelpDialog : public QDialog {
  Q_OBJECT
 public:
  explicit VelintoHelpDialog(QWidget* parent = nullptr) : QDialog(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TVelintoBorderlessForm : public QWidget {
  Q_OBJECT
 public:
  TVelintoBorderlessForm(VelintoHeader::Buttons buttons, QWidget* parent = nullptr);

  VelintoHeader* Header() const { return header_; }
  // The area below the header that the windows fill.
  QWidget* ClientArea() const { return client_; }
  // A size grip showing the corner picture, for the windows' status bars; hidden while maximised.
  QWidget* CreateCornerGrip(QWidget* parent);

  void LockFormSizing();
  // Places the window in the middle of the primary screen.
  void CenterOnScreen();
  void SetMinSizeToCurrentSize();
  // Help for this window, in the given language ("" = the current one).
  void LaunchHelp(const QString& languageCode = {});
  // Mouse-down on a header control: prepares moving the window, only in the normal state; the move
  // begins in DragTo once the mouse has gone past the drag distance.
  bool PerformMoveForm(QPoint globalPosition);
  void DragTo(QPoint globalPosition);
  void PerformDoubleClickHeader();

  [[nodiscard]] Qt::WindowStates OldWindowState() const { return FoldWindowState; }
  [[nodiscard]] bool HasSizingFrame() const;

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyWindowState();
  // The sides of the sizing frame at a point of the window (none while it has no frame).
  [[nodiscard]] Qt::Edges FrameEdgesAt(QPoint p) const;

  bool FLockResizing = false;
  Qt::WindowStates FoldWindowState;
  VelintoHeader* header_;
  QWidget* client_;
  QList<QWidget*> grips_;
  QPoint dragOffset_;
  QPoint pressPosition_;
  bool movePending_ = false;
  bool dragging_ = false;
};
