// The application frame and the rules of the lists: borderless window states, the splash window's
// minimum time, the online check's reuse and attempts, help addresses, size texts, progress, stars.
#include <QBuffer>
#include <QLocale>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include "chunked_copy.h"
#include "file_list_model.h"
#include "gui_test_support.h"
#include "help.h"
#include "help_window.h"
#include "online_check.h"
#include "size_text.h"
#include "splash_form.h"
#include "support/test_images.h"
#include "vl_BorderlessForm.h"

namespace {

// A local web server that answers every request with one body and counts the requests.
class AnswerServer : public QTcpServer {
 public:
  // Every readyRead reads and drops what arrived, counts one request, writes a complete response
  // whose Content-Length is the body size, and closes the connection.
  explicit AnswerServer(QByteArray body) : body_(std::move(body)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal can stand for several waiting connections, so the loop takes them
      // all.
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          socket->readAll();
          ++requests_;
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
          socket->disconnectFromHost();
        });
      }
    });
    // With no port given the system picks a free one; Address reads it back through serverPort.
    listen(QHostAddress::LocalHost);
  }
  // The server ignores the path; any request gets the same body.
  QUrl Address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/check").arg(serverPort())); }
  // Public so tests can compare the server's count with the client's own count.
  int requests_ = 0;

 private:
  QByteArray body_;
};

// The braces zero every other field, so only the four given values differ between test items.
_ItemData Item(bool deleted, int quality, qint64 size = 0, quint32 flags = 0) {
  _ItemData item{};
  item.bisDeleted = deleted ? 1 : 0;
  item.wQuality = quality;
  item.lStreamDataSize = size;
  item.dwFileFlags = flags;
  return item;
}

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void maximiseAndRestoreKeepTheFrameRules();
  void headerMovesOnlyPastTheDragDistance();
  void lockedWindowKeepsItsSize();
  void frameEdgesShowTheirResizeCursor();
  void helpOpensInOwnWindowWithoutBrowser();
  void chunkedCopyWithProgressAndCancel();
  void uniqueFileNames();
  void copyPercent_data();
  void copyPercent();
  void splashStaysTwoSeconds();
  void onlineCheckReusesAnswers_data();
  void onlineCheckReusesAnswers();
  void onlineCheckWithoutAddressIsOffline();
  void onlineCheckWrongAnswerTriesThreeTimes();
  void helpAddresses();
  void sizeTexts_data();
  void sizeTexts();
  void progressPercent_data();
  void progressPercent();
  void qualityTexts_data();
  void qualityTexts();
  void textColours_data();
  void textColours();
  void comparisonRules_data();
  void comparisonRules();
};

// A sizing frame and corner grip exist only in the normal state. Double-clicking the header
// toggles maximise, and PerformMoveForm refuses to move a maximised window.
void FrameTest::maximiseAndRestoreKeepTheFrameRules() {
  TVelintoBorderlessForm form(VelintoHeader::MaximizeButton | VelintoHeader::CloseButton);
  QWidget* grip = form.CreateCornerGrip(&form);
  form.resize(500, 400);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QVERIFY(form.HasSizingFrame());
  QVERIFY(grip->isVisible());
  form.PerformDoubleClickHeader();
  QTRY_VERIFY(form.windowState() & Qt::WindowMaximized);
  QVERIFY(!form.HasSizingFrame());
  QVERIFY(!grip->isVisible());
  QVERIFY2(!form.PerformMoveForm(QPoint(10, 10)), "a maximised window is not dragged");
  form.PerformDoubleClickHeader();
  QTRY_COMPARE(form.windowState(), Qt::WindowNoState);
  QVERIFY(form.HasSizingFrame());
  QVERIFY(grip->isVisible());
  QVERIFY(form.PerformMoveForm(form.geometry().topLeft() + QPoint(5, 5)));
}

// A press alone must not hand the pointer to anyone, or a double-click may never arrive; past the drag
// distance the window follows the pointer with nothing of the way lost. The window-manager test checks
// the same under openbox.
void FrameTest::headerMovesOnlyPastTheDragDistance() {
  // Remembered before the press so the small drag can be shown to leave the window where it was.
  TVelintoBorderlessForm form(VelintoHeader::CloseButton);
  form.resize(500, 400);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QPoint start = form.pos();
  const QPoint press = form.geometry().topLeft() + QPoint(40, 10);
  QVERIFY(form.PerformMoveForm(press));
  const int distance = QApplication::startDragDistance();
  // One pixel short of the drag distance: the window must not move yet.
  form.DragTo(press + QPoint(distance - 1, 0));
  QCOMPARE(form.pos(), start);
  // The double-click still arrives and maximises, which shows the earlier press did not grab the
  // pointer.
  form.PerformDoubleClickHeader();
  QTRY_VERIFY(form.windowState() & Qt::WindowMaximized);
  form.PerformDoubleClickHeader();
  QTRY_COMPARE(form.windowState(), Qt::WindowNoState);
  const QPoint restored = form.pos();
  QVERIFY(form.PerformMoveForm(press));
  form.DragTo(press + QPoint(distance + 30, 0));
  // Past the distance the window moves by the full offset, the first distance pixels included.
  QCOMPARE(form.pos(), restored + QPoint(distance + 30, 0));
  form.DragTo(press + QPoint(60, 25));
  QCOMPARE(form.pos(), restored + QPoint(60, 25));
}

void FrameTest::helpOpensInOwnWindowWithoutBrowser() {
  const QByteArray path = qgetenv("PATH");
  // With PATH pointing nowhere no external browser can be found, so help must open in the
  // program's own window; the guard restores PATH.
  qputenv("PATH", "/nonexistent");
  const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
  // With no online address set, help comes from the local help file set on the next line.
  QSettings().remove(QStringLiteral("OnlineHelpAddress"));
  frame::SetApplicationHelpFile(frame::HelpFileFor(QStringLiteral("EN")));
  TVelintoBorderlessForm form(VelintoHeader::HelpButton | VelintoHeader::CloseButton);
  form.setObjectName(QStringLiteral("fmMain"));
  form.resize(500, 400);
  form.CenterOnScreen();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTest::keyClick(&form, Qt::Key_F1);
  QTextBrowser* help = frame::HelpWindow();
  QVERIFY(help != nullptr);
  QTRY_VERIFY(help->isVisible());
  // Over the middle of the window that asked, not at the screen's edge.
  QVERIFY2(std::abs(help->frameGeometry().center().x() - form.frameGeometry().center().x()) <= 3,
           qPrintable(QStringLiteral("help at %1, window at %2")
                          .arg(help->frameGeometry().center().x())
                          .arg(form.frameGeometry().center().x())));
  QVERIFY(help->source().isLocalFile());
  QVERIFY2(!help->toPlainText().trimmed().isEmpty(), "the bundled help page is shown");
  help->close();
}

void FrameTest::chunkedCopyWithProgressAndCancel() {
  const QString folder = QString::fromStdString(testsupport::ScratchDir("gui-frame-copy").string());
  QByteArray data(600 * 1024, 'x');
  // Each byte is i*7 cut to a char, so the data is not uniform and a misplaced or repeated chunk
  // would fail the final comparison.
  for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  QBuffer source(&data);
  QVERIFY(source.open(QIODevice::ReadOnly));
  QList<qint64> reports;
  const QString whole = folder + QStringLiteral("/whole.bin");
  // Returning true from the callback stops the copy. Here total always equals the data size, so it
  // returns false and the copy runs to the end.
  auto result = frame::CopyWithProgress(source, whole, [&](qint64 copied, qint64 total) {
    reports.append(copied);
    return total != data.size();
  });
  QCOMPARE(result.status, frame::CopyResult::Copied);
  QCOMPARE(result.bytesCopied, data.size());
  // The last report equals the whole size, so progress reaches 100%.
  QCOMPARE(reports.last(), data.size());
  QFile written(whole);
  QVERIFY(written.open(QIODevice::ReadOnly));
  QCOMPARE(written.readAll(), data);

  const QString stopped = folder + QStringLiteral("/stopped.bin");
  // A callback that always returns true cancels the copy, and no partial file stays behind.
  result = frame::CopyWithProgress(source, stopped, [](qint64, qint64) { return true; });
  QCOMPARE(result.status, frame::CopyResult::Cancelled);
  QVERIFY2(!QFileInfo::exists(stopped), "a stopped copy leaves no part behind");

  // Copying onto whole, which now exists, with no callback fails with an error text and leaves the
  // earlier file at its full size.
  result = frame::CopyWithProgress(source, whole, {});
  QCOMPARE(result.status, frame::CopyResult::Failed);
  QVERIFY(!result.error.isEmpty());
  QCOMPARE(QFileInfo(whole).size(), data.size());
}

void FrameTest::uniqueFileNames() {
  const QString folder = QString::fromStdString(testsupport::ScratchDir("gui-frame-unique").string());
  const auto touch = [&folder](const QString& name) {
    QFile file(folder + '/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
  };
  // A free name comes back unchanged; a taken one gets the smallest free (n) before the extension.
  QCOMPARE(frame::UniqueFileName(folder + QStringLiteral("/a.txt")), folder + QStringLiteral("/a.txt"));
  touch(QStringLiteral("a.txt"));
  QCOMPARE(frame::UniqueFileName(folder + QStringLiteral("/a.txt")), folder + QStringLiteral("/a(1).txt"));
  touch(QStringLiteral("a(1).txt"));
  QCOMPARE(frame::UniqueFileName(folder + QStringLiteral("/a.txt")), folder + QStringLiteral("/a(2).txt"));
  // An existing (1) is not counted up: another (1) is added.
  QCOMPARE(frame::UniqueFileName(folder + QStringLiteral("/a(1).txt")), folder + QStringLiteral("/a(1)(1).txt"));
  touch(QStringLiteral("noext"));
  QCOMPARE(frame::UniqueFileName(folder + QStringLiteral("/noext")), folder + QStringLiteral("/noext(1)"));
  touch(QStringLiteral(".hidden"));
  // A name that starts with a dot is treated as having no extension, so (1) goes at the end.
  QCOMPARE(frame::UniqueFileName(folder + QStringLiteral("/.hidden")), folder + QStringLiteral("/.hidden(1)"));
}

void FrameTest::copyPercent_data() {
  QTest::addColumn<qint64>("done");
  QTest::addColumn<qint64>("total");
  QTest::addColumn<int>("percent");
  // 0 of 0 counts as complete. 1 of 200 is 0.5% and rounds to the even 0. 1 of 3 is 33.3% and
  // gives 33. Values past the total are capped at 100.
  QTest::newRow("nothing of nothing is complete") << qint64(0) << qint64(0) << 100;
  QTest::newRow("half") << qint64(50) << qint64(100) << 50;
  QTest::newRow("tie rounds to even") << qint64(1) << qint64(200) << 0;
  QTest::newRow("one of three items") << qint64(1) << qint64(3) << 33;
  QTest::newRow("more than the total") << qint64(150) << qint64(100) << 100;
}

void FrameTest::copyPercent() {
  QFETCH(qint64, done);
  QFETCH(qint64, total);
  QFETCH(int, percent);
  QCOMPARE(frame::ProgressPercent(done, total), percent);
}

void FrameTest::lockedWindowKeepsItsSize() {
  TVelintoBorderlessForm form(VelintoHeader::CloseButton);
  form.resize(400, 300);
  // Locking sets the minimum and maximum to the current size, and a header double-click then does
  // not maximise.
  form.LockFormSizing();
  QCOMPARE(form.minimumSize(), QSize(400, 300));
  QCOMPARE(form.maximumSize(), QSize(400, 300));
  form.PerformDoubleClickHeader();
  QCOMPARE(form.windowState(), Qt::WindowNoState);
}

// Every side of the sizing frame resizes, not only the corner grip: the pointer shows which way.
void FrameTest::frameEdgesShowTheirResizeCursor() {
  TVelintoBorderlessForm form(VelintoHeader::CloseButton | VelintoHeader::MaximizeButton);
  form.resize(400, 300);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const auto cursorAt = [&form](QPoint at) {
    // Mouse moves are sent straight to the form one pixel inside each edge of the 400x300 window;
    // the cursor shape shows which resize the frame offers there.
    QMouseEvent move(QEvent::MouseMove, at, form.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &move);
    return form.cursor().shape();
  };
  QCOMPARE(cursorAt({1, 150}), Qt::SizeHorCursor);
  QCOMPARE(cursorAt({398, 150}), Qt::SizeHorCursor);
  QCOMPARE(cursorAt({200, 1}), Qt::SizeVerCursor);
  QCOMPARE(cursorAt({200, 298}), Qt::SizeVerCursor);
  // Top-left and bottom-right share the falling diagonal; top-right gets the rising one.
  QCOMPARE(cursorAt({1, 1}), Qt::SizeFDiagCursor);
  QCOMPARE(cursorAt({398, 1}), Qt::SizeBDiagCursor);
  QCOMPARE(cursorAt({398, 298}), Qt::SizeFDiagCursor);
  // Maximised there is no frame to pull.
  form.showMaximized();
  QTRY_VERIFY(form.windowState() & Qt::WindowMaximized);
  QCOMPARE(cursorAt({1, 150}), Qt::ArrowCursor);
}

void FrameTest::splashStaysTwoSeconds() {
  SplashForm splash;
  QElapsedTimer timer;
  timer.start();
  // The timer starts before the splash is shown, so elapsed covers the whole time it is on screen.
  splash.ShowSplash(QStringLiteral("EN"));
  QVERIFY(splash.HasPicture());
  // Closed at once, yet CloseSplash only returns once the minimum time has passed, as the next
  // check shows.
  splash.CloseSplash();
  QVERIFY(timer.elapsed() >= SplashForm::kMinimumMilliseconds);
  QVERIFY(!splash.isVisible());
}

void FrameTest::onlineCheckReusesAnswers_data() {
  QTest::addColumn<qint64>("laterMilliseconds");
  QTest::addColumn<bool>("fresh");
  QTest::addColumn<int>("requests");
  // Reused at 20 s but asked again at 26 s, so answers are kept for a time between those two.
  // Asking for a fresh answer sends a request even after 1 s.
  QTest::newRow("20 s later: reused") << qint64(20000) << false << 1;
  QTest::newRow("26 s later: asked again") << qint64(26000) << false << 2;
  QTest::newRow("fresh answer required") << qint64(1000) << true << 2;
}

void FrameTest::onlineCheckReusesAnswers() {
  QFETCH(qint64, laterMilliseconds);
  QFETCH(bool, fresh);
  QFETCH(int, requests);
  AnswerServer server("online-ok\n");
  qint64 now = 0;
  // The clock is a lambda that returns now, so the test moves time forward without waiting.
  frame::OnlineCheck check({server.Address(), QStringLiteral("online-ok"), {}}, [&now] { return now; });
  // The first check always sends a request; the body's trailing newline does not stop the match
  // with online-ok.
  QVERIFY(check.IsOnline(false));
  now += laterMilliseconds;
  QVERIFY(check.IsOnline(fresh));
  QCOMPARE(check.Requests(), requests);
  // Requests counted by the client and by the server must agree.
  QCOMPARE(server.requests_, requests);
}

void FrameTest::onlineCheckWithoutAddressIsOffline() {
  frame::OnlineCheck noAddress({{}, QStringLiteral("online-ok"), {}});
  // With no address the check reports offline without a request, even when a fresh answer is asked
  // for.
  QVERIFY(!noAddress.IsOnline(true));
  QCOMPARE(noAddress.Requests(), 0);
  frame::OnlineCheck localFile({QUrl::fromLocalFile(QStringLiteral("/etc/hostname")), QString(), {}});
  // A file address counts as no web address: offline and no request.
  QVERIFY2(!localFile.IsOnline(true), "only web addresses are asked");
  QCOMPARE(localFile.Requests(), 0);
}

void FrameTest::onlineCheckWrongAnswerTriesThreeTimes() {
  AnswerServer server("maintenance");
  frame::OnlineCheck check({server.Address(), QStringLiteral("online-ok"), {}});
  QElapsedTimer timer;
  timer.start();
  // A body that is not the expected answer is retried until kAttempts requests have been made,
  // then reported as offline.
  QVERIFY(!check.IsOnline(true));
  QCOMPARE(check.Requests(), frame::OnlineCheck::kAttempts);
  // All attempts end well under twice the timeout each, so a wrong answer is not left to wait for
  // timeouts.
  QVERIFY(timer.elapsed() < frame::OnlineCheck::kAttempts * 2 * frame::OnlineCheck::kTimeoutMilliseconds);
}

void FrameTest::helpAddresses() {
  // The query keeps the order moduleexe, form, productcode, lang. The form value's & and = are
  // percent-encoded so they cannot split the query.
  const QUrl online =
      frame::OnlineHelpUrl(QUrl(QStringLiteral("https://help.example/retrievo")), "retrievo", "fmMain&x=1", "DE");
  QCOMPARE(online.toString(QUrl::FullyEncoded),
           QStringLiteral("https://help.example/retrievo?moduleexe=retrievo&form=fmMain%26x%3D1"
                          "&productcode=VELINTO_Retrievo&lang=DE"));
  QCOMPARE(frame::HelpFileFor(QStringLiteral("DE")), frame::ProgramFolder() + QStringLiteral("help_de.html"));
  // A language with no help file of its own falls back to the English file.
  QCOMPARE(frame::HelpFileFor(QStringLiteral("FR")), frame::ProgramFolder() + QStringLiteral("help_en.html"));
  QSettings().remove(QStringLiteral("OnlineHelpAddress"));
  frame::SetApplicationHelpFile(frame::HelpFileFor(QStringLiteral("EN")));
  const QUrl local = frame::HelpUrlFor(QStringLiteral("fmnewscan"), QStringLiteral("EN"), true);
  QVERIFY(local.isLocalFile());
  // The local help address carries the form name as its fragment.
  QCOMPARE(local.fragment(), QStringLiteral("fmnewscan"));
  QSettings().setValue(QStringLiteral("OnlineHelpAddress"), QStringLiteral("https://help.example/retrievo"));
  // With an online address saved and the last argument true, the online address is used; with
  // false, the local file is used even though the address is set.
  QCOMPARE(frame::HelpUrlFor(QStringLiteral("fmMain"), QStringLiteral("EN"), true).host(),
           QStringLiteral("help.example"));
  QVERIFY(frame::HelpUrlFor(QStringLiteral("fmMain"), QStringLiteral("EN"), false).isLocalFile());
  QSettings().remove(QStringLiteral("OnlineHelpAddress"));
}

void FrameTest::sizeTexts_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<QString>("text");
  QTest::newRow("0") << qint64(0) << "0 bytes";
  QTest::newRow("1") << qint64(1) << "1 byte";
  QTest::newRow("1024") << qint64(1024) << "1024 bytes";
  // Up to 1024 the size stays in bytes, with "byte" for exactly 1. From 1025 on it goes to KB with
  // two decimals, and the same 1024 step separates KB, MB and GB, so 1048576 is still "1,024.00
  // KB".
  QTest::newRow("1025") << qint64(1025) << "1.00 KB";
  QTest::newRow("1048576") << qint64(1048576) << "1,024.00 KB";
  QTest::newRow("1048577") << qint64(1048577) << "1.00 MB";
  QTest::newRow("1073741824") << qint64(1073741824) << "1,024.00 MB";
  QTest::newRow("1073741825") << qint64(1073741825) << "1.00 GB";
  QTest::newRow("5 GiB") << qint64(5368709120) << "5.00 GB";
  // Negative sizes stay in bytes with their sign.
  QTest::newRow("negative") << qint64(-5) << "-5 bytes";
}

void FrameTest::sizeTexts() {
  QFETCH(qint64, bytes);
  QFETCH(QString, text);
  // US English fixes the comma group separator and the decimal point that the expected texts use;
  // the system locale is set back afterwards.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QCOMPARE(SizeText(bytes), text);
  QLocale::setDefault(QLocale::system());
}

void FrameTest::progressPercent_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<qint64>("current");
  QTest::addColumn<qint64>("total");
  QTest::addColumn<int>("percent");
  QTest::newRow("phase 0 start") << 0 << qint64(0) << qint64(100) << 0;
  // Status 0 maps current/total onto 0 to 50 and status 1 onto 50 to 100: 50 of 100 in status 0
  // gives 25. With no total each status stays at its start value.
  QTest::newRow("phase 0 half") << 0 << qint64(50) << qint64(100) << 25;
  QTest::newRow("phase 0 end") << 0 << qint64(100) << qint64(100) << 50;
  QTest::newRow("phase 0 no total") << 0 << qint64(7) << qint64(0) << 0;
  QTest::newRow("phase 1 start") << 1 << qint64(0) << qint64(999) << 50;
  QTest::newRow("phase 1 no total") << 1 << qint64(3) << qint64(0) << 50;
  QTest::newRow("phase 1 end") << 1 << qint64(1) << qint64(1) << 100;
  // The row names give the whole-phase percentages 2.5 and 3.5, which round to the even 2 and 4
  // and then appear as 1 and 2 on the 0 to 50 scale.
  QTest::newRow("ties go to even: 2.5 -> 2") << 0 << qint64(5) << qint64(200) << 1;
  QTest::newRow("ties go to even: 3.5 -> 4") << 0 << qint64(7) << qint64(200) << 2;
  // Any status other than 0 or 1 gives 0.
  QTest::newRow("other status") << 2 << qint64(5) << qint64(10) << 0;
}

void FrameTest::progressPercent() {
  QFETCH(int, status);
  QFETCH(qint64, current);
  QFETCH(qint64, total);
  QFETCH(int, percent);
  QCOMPARE(Tfmnewscan::ProgressPercent(status, current, total), percent);
}

void FrameTest::qualityTexts_data() {
  QTest::addColumn<bool>("deleted");
  QTest::addColumn<int>("quality");
  QTest::addColumn<QString>("status");
  QTest::addColumn<int>("stars");
  // A file that is not deleted shows 100% and five stars whatever its quality. A deleted file gets
  // a ~ before its quality, except at 100.
  QTest::newRow("not deleted") << false << 0 << "100%" << 5;
  QTest::newRow("deleted 100") << true << 100 << "100%" << 5;
  // Stars by quality: 100 gives 5, 99 gives 4, 75 to 98 give 3, 50 to 74 give 2, 1 to 49 give 1, 0
  // gives none. A quality below 0 still gives one star.
  QTest::newRow("deleted 99") << true << 99 << "~99%" << 4;
  QTest::newRow("deleted 98") << true << 98 << "~98%" << 3;
  QTest::newRow("deleted 75") << true << 75 << "~75%" << 3;
  QTest::newRow("deleted 74") << true << 74 << "~74%" << 2;
  QTest::newRow("deleted 50") << true << 50 << "~50%" << 2;
  QTest::newRow("deleted 49") << true << 49 << "~49%" << 1;
  QTest::newRow("deleted 1") << true << 1 << "~1%" << 1;
  QTest::newRow("deleted 0") << true << 0 << "~0%" << 0;
  QTest::newRow("deleted below 0") << true << -3 << "~-3%" << 1;
}

void FrameTest::qualityTexts() {
  QFETCH(bool, deleted);
  QFETCH(int, quality);
  QFETCH(QString, status);
  QFETCH(int, stars);
  _ItemData item = Item(deleted, quality);
  QCOMPARE(FileListModel::StatusText(&item), status);
  QCOMPARE(FileListModel::StarCount(&item), stars);
}

void FrameTest::textColours_data() {
  QTest::addColumn<bool>("deleted");
  QTest::addColumn<uint>("flags");
  QTest::addColumn<QColor>("colour");
  // Black for an existing file, red for a deleted one. Flag 0x800 turns a deleted file blue, and
  // 0x4800, which also holds 0x800, turns it green, so the 0x4000 bit is tested first.
  QTest::newRow("existing") << false << 0u << QColor(0, 0, 0);
  QTest::newRow("deleted") << true << 0u << QColor(255, 0, 0);
  QTest::newRow("compressed before deleted") << true << 0x800u << QColor(0, 0, 255);
  QTest::newRow("encrypted first") << true << 0x4800u << QColor(0, 128, 0);
}

void FrameTest::textColours() {
  QFETCH(bool, deleted);
  QFETCH(uint, flags);
  QFETCH(QColor, colour);
  _ItemData item = Item(deleted, 50, 0, flags);
  QCOMPARE(FileListModel::TextColor(&item), colour);
}

void FrameTest::comparisonRules_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("ascending");
  QTest::addColumn<int>("descending");
  // a: deleted, 900 bytes, quality 40; b: existing, 100 bytes, quality 100
  QTest::newRow("size: larger first when ascending") << int(FileListModel::colSize) << -1 << 1;
  QTest::newRow("deleted first when ascending") << int(FileListModel::colDeleted) << -1 << 1;
  // b's quality of 100 beats a's 40, so ascending gives 1 and the better item comes first.
  QTest::newRow("quality: better first when ascending") << int(FileListModel::colQuality) << 1 << -1;
  QTest::newRow("status like quality") << int(FileListModel::colStatus) << 1 << -1;
}

void FrameTest::comparisonRules() {
  QFETCH(int, column);
  QFETCH(int, ascending);
  QFETCH(int, descending);
  _ItemData a = Item(true, 40, 900);
  _ItemData b = Item(false, 100, 100);
  QCOMPARE(FileListModel::CompareItems(&a, &b, column, 1), ascending);
  QCOMPARE(FileListModel::CompareItems(&a, &b, column, -1), descending);
  _ItemData same = Item(true, 40, 900);
  // Items that match in every field set here compare as 0 in both directions.
  QCOMPARE(FileListModel::CompareItems(&a, &same, column, 1), 0);
  QCOMPARE(FileListModel::CompareItems(&a, &same, column, -1), 0);
}

RETRIEVO_GUI_TEST_MAIN(FrameTest, "frame")
#include "frame_test.moc"
