#include "help_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QStandardPaths>

namespace frame {
namespace {

QTextBrowser*& Window() {
  static QTextBrowser* window = nullptr;
  return window;
}

void ShowInOwnWindow(const QUrl& url) {
  QTextBrowser*& window = Window();
  if (window == nullptr) {
    window = new QTextBrowser;
    window->setObjectName(QStringLiteral("helpWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setOpenExternalLinks(true);
    window->resize(760, 600);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      delete Window();
      Window() = nullptr;
    });
  }
  window->setWindowTitle(QCoreApplication::translate("HelpWindow", "Help"));
  window->setSource(url);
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
    ShowInOwnWindow(url);
    return;
  }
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
