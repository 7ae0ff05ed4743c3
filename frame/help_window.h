// Help pages shown by the program itself: where no web browser is set up, the bundled HTML help opens
// in a window of its own.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

namespace frame {

// Opens the page in the desktop's browser when one can be started; a local page otherwise opens in the
// program's help window, and a web page that cannot be opened is explained in a message.
void OpenHelpPage(const QUrl& url, QWidget* parent);

// The program's help window (one per process), or nullptr before it was first needed.
QTextBrowser* HelpWindow();

}  // namespace frame
