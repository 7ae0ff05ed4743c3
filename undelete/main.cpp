// undelete: the small undelete program.
#include <QApplication>
#include <QIcon>

#include "program_folders.h"
#include "program_start.h"
#include "undelete_program.h"

namespace {

// The text answered for --help.
constexpr const char* kHelp =
    "usage: undelete [--image [X=]PATH]... [-platform NAME]\n"
    "       undelete --help|--version\n"
    "\n"
    "The small undelete program: asks which drive to scan, then lists every deleted file of the drive with\n"
    "its folder, size, type, date and quality, narrowed by folder, name mask, date and size, and restores\n"
    "the selected files into a folder on another disk. The scanned volume is only read. It needs\n"
    "administrator rights (raw devices).\n"
    "\n"
    "  --image [X=]PATH   add a disk image as drive X (or the next free letter); may be repeated\n"
    "  -platform NAME     Qt's display plugin, e.g. offscreen; Qt's other options work too\n"
    "  -h, --help         print this help and exit\n"
    "  --version          print the program's name and version and exit\n";

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version are answered before QApplication exists, so they work without a display;
  // when an answer is given, its value is the exit code.
  if (const auto answered = program_start::AnswerWithoutWindow(argc, argv, kHelp, "undelete " RETRIEVO_VERSION))
    return *answered;
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Velinto"));
  QApplication::setApplicationName(QStringLiteral("Retrievo"));
  QApplication::setWindowIcon(QIcon(frame::LoadGraphic(QStringLiteral("retrievo.png"))));
  // The main window ends the program; the scan window may close before anything else happens.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program object owns the library, both windows and the instance channel for as long as the
  // event loop runs.
  UndeleteProgram program;
  const int status = program.Start(QApplication::arguments());
  // Start returns an exit code when the start-up ends early; only kRunEventLoop goes on to the
  // event loop.
  if (status != UndeleteProgram::kRunEventLoop) return status;
  return QApplication::exec();
}
