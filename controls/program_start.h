// Start-up steps both desktop programs take before any window: the library, the administrator check,
// the disk images named on the command line.
#pragma once

#include <QChar>
#include <QStringList>

#include <optional>

#include "fsengine/filesystemDllLoader.h"

namespace program_start {

// --help and --version, answered on standard output before the application object exists, so that they
// need no display: the exit code when the command line asks for either, nothing otherwise.
std::optional<int> AnswerWithoutWindow(int argc, char** argv, const char* help, const char* version);

// File-type icons come from the icon theme; a session without one (root, a bare X server) gets Adwaita.
void ChooseIconTheme();
// Raw devices need root: both programs refuse to start without it.
bool IsAdministrator();
// A start-up failure in a message box, and on the terminal where a start from a shell looks.
void ShowError(const QString& text);
// The library (libraryPath overrides the search, for tests); nullptr after saying why it failed.
const fse::FileSystemLibrary* LoadLibrary(const QString& libraryPath);
// "--image [X=]PATH" and "--image=[X=]PATH": the images, in order.
QStringList ImageArguments(const QStringList& arguments);
// Adds every image of the command line to the drive table, warning about those that cannot be scanned;
// returns the letter of the first one added (null when none).
QChar AddImages(const fse::FileSystemLibrary* library, const QStringList& arguments);

}  // namespace program_start
