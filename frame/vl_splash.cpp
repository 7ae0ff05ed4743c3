/*
 * Shows an always-on-top splash picture centred on the primary screen and keeps it up for at least
 * kMinimumMilliseconds. ShowSplash loads the picture and starts the FShown timer; CloseSplash
 * waits out the remaining time while still pumping events, then hides.
 */
#include "vl_splash.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include "program_folders.h"

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("fmSplash"));
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void TSplashForm::ShowSplash(const QString& languageCode) {
  const QString name = QStringLiteral("splashpro.png");
  // For the code "DE" this is GraphicsFolder() + "de/splashpro.png"; the general picture is the
  // fallback.
  const QString localized = frame::GraphicsFolder() + languageCode.toLower() + '/' + name;
  const QString general = frame::GraphicsFolder() + name;
  if (QFileInfo::exists(localized)) {
    FPicture.load(localized);
  } else if (QFileInfo::exists(general)) {
    FPicture.load(general);
  }
  // With no picture, a 1x1 window shows nothing.
  resize(FPicture.isNull() ? QSize(1, 1) : FPicture.size());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  show();
  FShown.start();
  // The splash paints now, before the caller's startup work can block the event loop.
  QCoreApplication::processEvents();
}

void TSplashForm::CloseSplash() {
  // FClosing stops a nested call from the processEvents inside the wait loop.
  if (FClosing || !isVisible()) return;
  FClosing = true;
  // If ShowSplash never started the timer, there is no wait.
  while (FShown.isValid() && FShown.elapsed() <= kMinimumMilliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  hide();
  FClosing = false;
}

void TSplashForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!FPicture.isNull()) painter.drawPixmap(0, 0, FPicture);
}
