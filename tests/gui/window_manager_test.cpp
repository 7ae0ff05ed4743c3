// The borderless windows under a real window manager: the undelete program on its own Xvfb display with
// openbox, driven by xdotool and read back through xdotool and xprop. Dragging the header moves the
// window as far as the pointer went, a double-click maximises it and tells the window manager so, and
// an edge resizes. Skipped where the X tools are missing.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>
#include <optional>

#include "gui_test_support.h"
#include "program_start.h"
#include "support/test_images.h"

namespace {

constexpr int kWaitMilliseconds = 15000;
constexpr int kTolerance = 2;

struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void headerDragMovesAsFarAsThePointer();
  void doubleClickMaximisesAndTellsTheWindowManager();
  void rightEdgeResizes();
  void cleanupTestCase();

  // NOLINTNEXTLINE(readability-redundant-access-specifiers): moc tells the slots above from what follows
 private:
  // Runs an X tool on the test display; its standard output, nothing when it failed.
  std::optional<QString> Run(const QString& program, const QStringList& arguments) const;
  QString Output(const QString& program, const QStringList& arguments) const {
    return Run(program, arguments).value_or(QString());
  }
  // The visible window whose name matches pattern ("" when there is none).
  QString FindWindow(const QString& pattern) const;
  [[nodiscard]] Geometry WindowGeometry() const;
  [[nodiscard]] QString WindowState() const;
  // A point of the header, away from its title picture and buttons.
  [[nodiscard]] QPoint HeaderPoint() const;
  // Presses the left button at from, moves the pointer by (dx, dy) in steps of a few pixels, releases.
  void Drag(QPoint from, int dx, int dy) const;
  static void Stop(QProcess& process);

  QProcessEnvironment environment_;
  QProcess xvfb_;
  QProcess openbox_;
  QProcess program_;
  QString window_;
};

void WindowManagerTest::initTestCase() {
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh)").arg(tool)));
  }
  if (!program_start::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const auto image = testsupport::FixtureImage("fat16-basic");
  QVERIFY2(image.has_value(), "fixture image fat16-basic missing");

  // A free display: Xvfb picks it and writes its number.
  xvfb_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
  QVERIFY(xvfb_.waitForStarted());
  QByteArray number;
  QTRY_VERIFY_WITH_TIMEOUT((number += xvfb_.readAllStandardOutput()).contains('\n'), kWaitMilliseconds);
  environment_ = QProcessEnvironment::systemEnvironment();
  environment_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
  environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

  openbox_.setProcessEnvironment(environment_);
  openbox_.start(QStringLiteral("openbox"), {});
  QVERIFY(openbox_.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(Output(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"),
                           kWaitMilliseconds);

  program_.setProcessEnvironment(environment_);
  program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program_.start(QStringLiteral(RETRIEVO_OUTPUT_DIR "/undelete"), {"--image", QString::fromStdString(image->string())});
  QVERIFY(program_.waitForStarted());
  QString scan;
  QTRY_VERIFY_WITH_TIMEOUT(!(scan = FindWindow(QStringLiteral("^New Scan"))).isEmpty(), kWaitMilliseconds);
  QVERIFY(Run(QStringLiteral("xdotool"), {"key", "--window", scan, "Return"}).has_value());
  QTRY_VERIFY_WITH_TIMEOUT(FindWindow(QStringLiteral("^New Scan")).isEmpty(), kWaitMilliseconds);
  QTRY_VERIFY_WITH_TIMEOUT(!(window_ = FindWindow(QStringLiteral("^Undelete"))).isEmpty(), kWaitMilliseconds);
}

// Steps of 5 pixels, as a hand moves: the first of them used to be lost up to the drag distance.
void WindowManagerTest::headerDragMovesAsFarAsThePointer() {
  const Geometry before = WindowGeometry();
  Drag(HeaderPoint(), 60, 0);
  QTRY_VERIFY2_WITH_TIMEOUT(std::abs(WindowGeometry().x - (before.x + 60)) <= kTolerance,
                            qPrintable(QStringLiteral("from x %1 to x %2").arg(before.x).arg(WindowGeometry().x)),
                            kWaitMilliseconds);
  QVERIFY(std::abs(WindowGeometry().y - before.y) <= kTolerance);
  Drag(HeaderPoint(), -30, 40);
  QTRY_VERIFY_WITH_TIMEOUT(std::abs(WindowGeometry().x - (before.x + 30)) <= kTolerance &&
                               std::abs(WindowGeometry().y - (before.y + 40)) <= kTolerance,
                           kWaitMilliseconds);
}

void WindowManagerTest::doubleClickMaximisesAndTellsTheWindowManager() {
  const Geometry normal = WindowGeometry();
  const QPoint header = HeaderPoint();
  QVERIFY(Run(QStringLiteral("xdotool"), {"mousemove", QString::number(header.x()), QString::number(header.y()),
                                          "click", "--repeat", "2", "--delay", "80", "1"})
              .has_value());
  QTRY_VERIFY2_WITH_TIMEOUT(
      WindowState().contains("_NET_WM_STATE_MAXIMIZED_VERT") && WindowState().contains("_NET_WM_STATE_MAXIMIZED_HORZ"),
      qPrintable(WindowState()), kWaitMilliseconds);
  QTRY_VERIFY_WITH_TIMEOUT(WindowGeometry().width >= 1590, kWaitMilliseconds);
  const QPoint maximisedHeader = HeaderPoint();
  QVERIFY(Run(QStringLiteral("xdotool"),
              {"mousemove", QString::number(maximisedHeader.x()), QString::number(maximisedHeader.y()), "click",
               "--repeat", "2", "--delay", "80", "1"})
              .has_value());
  QTRY_VERIFY2_WITH_TIMEOUT(!WindowState().contains("_NET_WM_STATE_MAXIMIZED"), qPrintable(WindowState()),
                            kWaitMilliseconds);
  QTRY_COMPARE_WITH_TIMEOUT(WindowGeometry().width, normal.width, kWaitMilliseconds);
}

// The right edge of the frame, half way down: the window manager resizes from the press.
void WindowManagerTest::rightEdgeResizes() {
  const Geometry before = WindowGeometry();
  Drag(QPoint(before.x + before.width - 2, before.y + before.height / 2), 80, 0);
  QTRY_VERIFY2_WITH_TIMEOUT(
      std::abs(WindowGeometry().width - (before.width + 80)) <= kTolerance,
      qPrintable(QStringLiteral("from width %1 to width %2").arg(before.width).arg(WindowGeometry().width)),
      kWaitMilliseconds);
  QVERIFY(std::abs(WindowGeometry().x - before.x) <= kTolerance);
}

void WindowManagerTest::cleanupTestCase() {
  Stop(program_);
  Stop(openbox_);
  Stop(xvfb_);
}

std::optional<QString> WindowManagerTest::Run(const QString& program, const QStringList& arguments) const {
  QProcess tool;
  tool.setProcessEnvironment(environment_);
  tool.start(program, arguments);
  if (!tool.waitForFinished(kWaitMilliseconds) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(tool.readAllStandardOutput());
}

QString WindowManagerTest::FindWindow(const QString& pattern) const {
  return Output(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", pattern})
      .section('\n', 0, 0)
      .trimmed();
}

Geometry WindowManagerTest::WindowGeometry() const {
  const QString shell = Output(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", window_});
  const auto value = [&shell](const char* name) {
    const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    return line.match(shell).captured(1).toInt();
  };
  return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

QString WindowManagerTest::WindowState() const {
  return Output(QStringLiteral("xprop"), {"-id", window_, "_NET_WM_STATE"});
}

QPoint WindowManagerTest::HeaderPoint() const {
  const Geometry geometry = WindowGeometry();
  return {geometry.x + geometry.width / 2, geometry.y + 16};
}

void WindowManagerTest::Drag(QPoint from, int dx, int dy) const {
  QStringList arguments{"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown",
                        "1"};
  constexpr int kSteps = 12;
  for (int step = 0; step < kSteps; ++step) {
    const int stepX = dx * (step + 1) / kSteps - dx * step / kSteps;
    const int stepY = dy * (step + 1) / kSteps - dy * step / kSteps;
    arguments << "sleep"
              << "0.03"
              << "mousemove_relative"
              << "--" << QString::number(stepX) << QString::number(stepY);
  }
  arguments << "sleep"
            << "0.2"
            << "mouseup"
            << "1";
  QVERIFY(Run(QStringLiteral("xdotool"), arguments).has_value());
}

void WindowManagerTest::Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished();
  }
}

RETRIEVO_GUI_TEST_MAIN(WindowManagerTest, "window-manager")
#include "window_manager_test.moc"
