/*
 * Runs the start-up steps that come before any window: it answers --help and --version from the
 * raw argv, picks an icon theme, checks the effective user id, loads the file-system library, and
 * turns the --image arguments into drives of the library. AnswerWithoutWindow reads argv before
 * the application object exists. The other functions show message boxes and so need that object. A
 * load failure goes through ShowError, which writes to standard error and opens a critical box. An
 * image that cannot be added only gets a warning, and the loop goes on.
 */
#include "program_start.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace program_start {
namespace {

// The size, in UTF-16 units, of the buffer for an image's error text; this size is passed to the
// library with the buffer.
constexpr int kTextCapacity = 512;

// The translation context of the start-up texts.
class ProgramStart {
  // Provides ProgramStart::tr, so the texts below are translated under the context ProgramStart.
  Q_DECLARE_TR_FUNCTIONS(ProgramStart)
};

}  // namespace

std::optional<int> AnswerWithoutWindow(int argc, char** argv, const char* help, const char* version) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Only the separate form takes the next argument. "--image=PATH" is a single argument and
    // passes the checks below unanswered.
    if (argument == "--image") {
      ++i;  // its value is a path, whatever it is called
      continue;
    }
    // Whichever of --help, -h or --version comes first wins and ends with 0: for "--version
    // --help" only the version is printed.
    if (argument == "--help" || argument == "-h") {
      std::fputs(help, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%s\n", version);
      return 0;
    }
  }
  return std::nullopt;
}

void ChooseIconTheme() {
  // An empty theme name or hicolor counts as no theme; any other theme the session set is kept.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
}

bool IsAdministrator() {
  return geteuid() == 0;
}

void ShowError(const QString& text) {
  // qPrintable gives the local 8-bit encoding of the text, so the terminal gets the same words as
  // the box.
  std::fprintf(stderr, "%s\n", qPrintable(text));
  QMessageBox::critical(nullptr, ProgramStart::tr("Error"), text);
}

const fse::FileSystemLibrary* LoadLibrary(const QString& libraryPath) {
  std::string error;
  const fse::FileSystemLibrary* library = fse::LoadFileSystemLibrary(error, libraryPath.toStdString());
  if (library == nullptr) {
    ShowError(ProgramStart::tr("The file-system library could not be loaded:\n%1").arg(QString::fromStdString(error)));
  }
  return library;
}

QStringList ImageArguments(const QStringList& arguments) {
  QStringList images;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // A trailing --image with no value is ignored. The ++i below skips the value so it is not read
    // as an argument of its own.
    if (argument == QLatin1String("--image") && i + 1 < arguments.size()) {
      images.append(arguments.at(++i));
    } else if (argument.startsWith(QLatin1String("--image="))) {
      // mid(8) drops the eight characters of "--image=", so "--image=D=/x.img" gives "D=/x.img".
      images.append(argument.mid(8));
    }
  }
  return images;
}

QChar AddImages(const fse::FileSystemLibrary* library, const QStringList& arguments) {
  // The pattern is one letter, "=", then the path. "e=disk.img" asks for drive E, while "/a=b.img"
  // does not match and stays a whole path.
  static const QRegularExpression withLetter(QStringLiteral("^([A-Za-z])=(.+)$"));
  QChar first;
  for (const QString& image : ImageArguments(arguments)) {
    const QRegularExpressionMatch match = withLetter.match(image);
    // With no match the letter is a null QChar, whose unicode() of 0 is passed on.
    const QChar letter = match.hasMatch() ? match.captured(1).at(0).toUpper() : QChar();
    // A relative path is made absolute against the current working directory.
    const QString path = QFileInfo(match.hasMatch() ? match.captured(2) : image).absoluteFilePath();
    char16 assigned = 0;
    std::array<char16, kTextCapacity> error{};
    if (library->AddImageDrive(path.toUtf8().constData(), letter.unicode(), &assigned, error.data(), error.size()) !=
        0) {
      QMessageBox::warning(
          nullptr, ProgramStart::tr("Warning"),
          ProgramStart::tr("The disk image %1 cannot be scanned:\n%2").arg(path, QString::fromUtf16(error.data())));
      continue;
    }
    // Only the first image added sets the result; later images and failed ones leave it unchanged.
    if (first.isNull()) first = QChar(assigned);
  }
  return first;
}

}  // namespace program_start
