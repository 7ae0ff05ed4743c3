// retrievo: the recovery program.
#include <QApplication>
#include <QIcon>

#include "program_folders.h"
#include "retrievo_program.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Velinto"));
  QApplication::setApplicationName(QStringLiteral("Retrievo"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velinto Retrievo"));
  QApplication::setApplicationVersion(QStringLiteral(RETRIEVO_VERSION));
  QApplication::setWindowIcon(QIcon(frame::LoadGraphic(QStringLiteral("retrievo.png"))));
  // The main window ends the program; the wizard may close before the main window is shown.
  QApplication::setQuitOnLastWindowClosed(false);
  RetrievoProgram program;
  const int status = program.Start(QApplication::arguments());
  if (status != RetrievoProgram::kRunEventLoop) return status;
  return QApplication::exec();
}
