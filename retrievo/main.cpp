// retrievo: the recovery program.
#include <QApplication>
#include <QIcon>

#include "program_folders.h"
#include "program_start.h"
#include "retrievo_program.h"

namespace {

constexpr const char* kHelp =
    "usage: retrievo [--image [X=]PATH]... [-platform NAME]\n"
    "       retrievo --help|--version\n"
    "\n"
    "The recovery program: asks which drive to scan, scans it and shows its folders with the existing and\n"
    "deleted files, rates how much of each deleted file can still be recovered, previews files and\n"
    "recovers the chosen ones into a folder on another disk. The scanned volume is only read. It needs\n"
    "administrator rights (raw devices).\n"
    "\n"
    "  --image [X=]PATH   add a disk image as drive X (or the next free letter); may be repeated\n"
    "  -platform NAME     Qt's display plugin, e.g. offscreen; Qt's other options work too\n"
    "  -h, --help         print this help and exit\n"
    "  --version          print the program's name and version and exit\n";

}  // namespace

int main(int argc, char* argv[]) {
  // Help and version requests are answered before a QApplication exists, so they need no display;
  // the returned value is the exit code.
  if (const auto answered = program_start::AnswerWithoutWindow(argc, argv, kHelp, "retrievo " RETRIEVO_VERSION))
    return *answered;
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
  // Any value other than kRunEventLoop ends the program at once with that status.
  if (status != RetrievoProgram::kRunEventLoop) return status;
  return QApplication::exec();
}
