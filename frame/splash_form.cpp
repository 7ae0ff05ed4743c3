/*
 * Shows a frameless, always-on-top splash picture in the centre of the primary screen. It hides
 * the picture no sooner than kMinimumMilliseconds after showing it. CloseSplash does nothing while
 * the window is hidden.
 */
#include "splash_form.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include "program_folders.h"

SplashForm::SplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("fmSplash"));
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void SplashForm::ShowSplash(const QString& languageCode) {
  const QString name = QStringLiteral("splashpro.png");
  // Example: code "DE" first tries Graphics/de/splashpro.png, then Graphics/splashpro.png.
  const QString localized = frame::GraphicsFolder() + languageCode.toLower() + '/' + name;
  const QString general = frame::GraphicsFolder() + name;
  if (QFileInfo::exists(localized)) {
    picture_.load(localized);
  } else if (QFileInfo::exists(general)) {
    picture_.load(general);
  }
  // Without a picture the window is 1×1 pixel, so showing and closing still work but almost
  // nothing is seen.
  resize(picture_.isNull() ? QSize(1, 1) : picture_.size());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  show();
  shown_.start();
  // Handling events here lets the splash paint before startup work blocks the event loop.
  QCoreApplication::processEvents();
}

void SplashForm::CloseSplash() {
  if (closing_ || !isVisible()) return;
  // The flag blocks re-entry: the processEvents below can deliver a second close request, which
  // then returns at once.
  closing_ = true;
  while (shown_.isValid() && shown_.elapsed() <= kMinimumMilliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  hide();
  closing_ = false;
}

void SplashForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}
