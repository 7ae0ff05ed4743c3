// The splash window shown while the program starts: "splashpro.png" of the language's graphics
// subfolder or of the graphics folder, on screen at least two seconds.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class SplashForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kMinimumMilliseconds = 2000;

  SplashForm();

  void ShowSplash(const QString& languageCode);
  // Waits (letting events run) until two seconds have passed since showing, then closes. A request
  // made while another one waits returns at once.
  void CloseSplash();
  [[nodiscard]] bool HasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  QElapsedTimer shown_;
  bool closing_ = false;
};
