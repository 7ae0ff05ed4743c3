// undelete: the small undelete program.
#include <QApplication>
#include <QIcon>

#include "program_folders.h"
#include "undelete_program.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Velinto"));
  QApplication::setApplicationName(QStringLiteral("Retrievo"));
  QApplication::setWindowIcon(QIcon(frame::LoadGraphic(QStringLiteral("retrievo.png"))));
  // The main window ends the program; the scan window may close before anything else happens.
  QApplication::setQuitOnLastWindowClosed(false);
  UndeleteProgram program;
  const int status = program.Start(QApplication::arguments());
  if (status != UndeleteProgram::kRunEventLoop) return status;
  return QApplication::exec();
}
