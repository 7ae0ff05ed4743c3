/*
 * Opens a help page through the desktop when xdg-open exists and accepts it. Otherwise a local
 * page goes to a single help browser, created on first need, reused afterwards and deleted when
 * the application quits.
 */
#include "help_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

namespace frame {
namespace {

QTextBrowser*& Window() {
  static QTextBrowser* window = nullptr;
  return window;
}

// Over the middle of the window that asked for help (or of the screen), kept on that screen.
void CenterOn(QWidget* window, const QWidget* owner) {
  const QWidget* top = owner != nullptr ? owner->window() : nullptr;
  const QScreen* screen = top != nullptr && top->screen() != nullptr ? top->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // A hidden owner's frame is not used, so the window centres on the screen's middle instead.
  const QPoint center = top != nullptr && top->isVisible() ? top->frameGeometry().center() : area.center();
  QRect placed(QPoint(), window->frameGeometry().size());
  placed.moveCenter(center);
  // std::max keeps clamp's upper bound from falling below its lower bound. For example, a window
  // 2000 pixels wide on an area from 0 to 1919 gets max(0, -81) = 0, so it sits at the left edge.
  placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - placed.width())));
  placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - placed.height())));
  window->move(placed.topLeft());
}

void ShowInOwnWindow(const QUrl& url, const QWidget* owner) {
  QTextBrowser*& window = Window();
  if (window == nullptr) {
    window = new QTextBrowser;
    window->setObjectName(QStringLiteral("helpWindow"));
    // Closing only hides the window, so the pointer stays valid for the next request.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setOpenExternalLinks(true);
    window->resize(760, 600);
    // The window has no parent, so it is deleted here and the pointer is cleared.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      delete Window();
      Window() = nullptr;
    });
  }
  window->setWindowTitle(QCoreApplication::translate("HelpWindow", "Help"));
  window->setSource(url);
  // A window that is already shown keeps the place the user gave it.
  if (!window->isVisible()) CenterOn(window, owner);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void OpenHelpPage(const QUrl& url, QWidget* parent) {
  // The desktop opens pages through xdg-open; without it nothing would open but a line on stderr.
  const bool desktopOpener = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
  if (desktopOpener && QDesktopServices::openUrl(url)) return;
  if (url.isLocalFile()) {
    ShowInOwnWindow(url, parent);
    return;
  }
  // Only a web page that no browser would open reaches this message.
  QMessageBox::information(parent, QCoreApplication::translate("HelpWindow", "Help"),
                           QCoreApplication::translate("HelpWindow",
                                                       "No web browser is set up to open the help "
                                                       "page:\n%1")
                               .arg(url.toString()));
}

QTextBrowser* HelpWindow() {
  return Window();
}

}  // namespace frame
