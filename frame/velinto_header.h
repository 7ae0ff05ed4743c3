// The orange header of the borderless windows: header picture, title, room for extra pictures (the
// language flags) and the caption buttons. Dragging and double-clicking are handed to the window.
#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;

class VelintoHeader : public QWidget {
  Q_OBJECT
 public:
  enum Button { HelpButton = 0x1, MinimizeButton = 0x2, MaximizeButton = 0x4, CloseButton = 0x8 };
  Q_DECLARE_FLAGS(Buttons, Button)

  VelintoHeader(Buttons buttons, QWidget* parent);

  void SetTitle(const QString& title);
  // Extra controls shown left of the caption buttons (the language pictures).
  void AddTrailingWidget(QWidget* widget);
  void SetMaximized(bool maximized);
  QToolButton* HelpButtonWidget() const { return help_; }

  // The two-half gradient of every header panel of the frame.
  static void PaintHeaderGradient(QPainter& painter, const QRect& rect);

 signals:
  void pressed(QPoint globalPosition);
  void dragged(QPoint globalPosition);
  void doubleClicked();
  void helpClicked();
  void minimizeClicked();
  void maximizeClicked();
  void closeClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QToolButton* MakeButton(const QString& objectName, const QString& toolTip, const QIcon& icon);

  QLabel* picture_;
  QLabel* title_;
  QHBoxLayout* trailing_;
  QToolButton* help_ = nullptr;
  QToolButton* maximize_ = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VelintoHeader::Buttons)
