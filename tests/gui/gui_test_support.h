// What the GUI tests share: a private environment (settings, runtime and temporary folders below the
// build folder), the real library next to the real program, screenshots, finding things in models.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <string>

#include "program_folders.h"
#include "retrievo_program.h"

namespace guitest {

// Call before the QApplication exists: settings, runtime folder, temporary folder (local sockets and
// lock files) of this test alone; the offscreen platform.
void PrepareEnvironment(const QString& testName);
QString LibraryPath();
QString ProgramPath();
// Writes build/screenshots/NAME.png and returns its path.
QString SaveScreenshot(QWidget* widget, const QString& name);
// The child row of parent whose display text is caption (invalid when there is none).
QModelIndex FindRow(const QAbstractItemModel* model, const QModelIndex& parent, const QString& caption);
QStringList RowTexts(const QAbstractItemModel* model, const QModelIndex& parent, int column = 0);

// tests/fixtures/recycle/NAME.img.gz unpacked into the build folder once; empty when it is absent.
QString RecycleFixture(const QString& name);
// A copy of ntfs-basic whose MFT record of compressed\random.bin fails its update-sequence check: the
// library opens it with damage notes (damaged but usable). Empty when the fixture is missing.
QString DamagedNtfsImage();
// A FAT32 image of 1 GiB (sparse) for the long jobs, made once with mkfs.fat and mtools: in its root
// "letter.txt" (kLetterText, modified at kLetterModified), "filler.bin" (13,000,000 bytes) and
// "_IDEO1.MP4", "_IDEO2.MP4" (64 MiB each), all of seeded random bytes but the letter. Empty when the
// tools are missing.
QString LargeFilesImage();
inline constexpr char kLetterText[] = "Dear reader,\nthis letter is small enough for any destination.\n";
// 2021-03-04 05:06:08 UTC (the tests run in UTC; FAT keeps local times to two seconds).
inline constexpr qint64 kLetterModified = 1614834368;
// A FAT32 of 64 MiB whose live file BIGMAMMA claims 0xFFFFFFFF bytes on a cluster chain that points to
// itself. Empty when the tools are missing.
QString LoopingChainImage();
// Starts the program with one image, runs the wizard's scan on it and waits for the main window.
// Empty on success, else what went wrong.
QString StartAndScan(RetrievoProgram& program, const QString& image);
// The same with the image of tests/fixtures/images by name.
QString StartAndScanFixture(RetrievoProgram& program, const std::string& fixture);
// Opens the path of folder names below the root node and selects its node (invalid when one is missing).
QModelIndex SelectFolder(TfmMain* main, const QStringList& path);

}  // namespace guitest

// main() of a GUI test: the environment first, then the application and the test object.
#define RETRIEVO_GUI_TEST_MAIN(TestObject, name)                  \
  int main(int argc, char* argv[]) {                              \
    guitest::PrepareEnvironment(QStringLiteral(name));            \
    QApplication application(argc, argv);                         \
    QApplication::setOrganizationName(QStringLiteral("Velinto")); \
    QApplication::setApplicationName(QStringLiteral("Retrievo")); \
    QApplication::setQuitOnLastWindowClosed(false);               \
    frame::SetProgramFolder(QStringLiteral(RETRIEVO_OUTPUT_DIR)); \
    TestObject test;                                              \
    return QTest::qExec(&test, argc, argv);                       \
  }
