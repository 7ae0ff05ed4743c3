/*
 * Tells whether the configured check page can be reached and answers with the expected text, and
 * keeps the result in each OnlineCheck. IsOnline reuses a recent answer; otherwise Ask rejects
 * non-web addresses and a system that reports being disconnected, then makes up to kAttempts
 * blocking requests. Each request waits in a local event loop until its reply finishes or is
 * aborted. The free IsOnline keeps one check per thread.
 */
#include "online_check.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>

namespace frame {
namespace {

// One monotonic timer for the whole process, started on first use, so its values only mean
// something as differences.
qint64 SteadyMilliseconds() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

// Only web addresses are fetched: a setting must not make the check read local files.
bool IsWebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool SystemReportsOffline() {
  if (QNetworkInformation::instance() == nullptr &&
      !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
    return false;  // no way to ask the system: let the request decide
  }
  return QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Disconnected;
}

}  // namespace

OnlineSettings OnlineSettings::Load() {
  const QSettings settings;
  OnlineSettings result;
  result.checkAddress = QUrl(settings.value(QStringLiteral("OnlineCheckAddress")).toString());
  result.checkAnswer = settings.value(QStringLiteral("OnlineCheckAnswer"), QStringLiteral("online")).toString();
  result.helpAddress = QUrl(settings.value(QStringLiteral("OnlineHelpAddress")).toString());
  return result;
}

OnlineCheck::OnlineCheck(OnlineSettings settings, Clock clock)
    : settings_(std::move(settings)), clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {}

bool OnlineCheck::IsOnline(bool fresh) {
  const qint64 now = clock_();
  // Example: an answer stored at 10000 ms is asked for at 30000 ms; 20000 < 25000, so it is
  // returned without a request. At 36000 ms a new Ask runs.
  if (!fresh && answer_.has_value() && now - answerTime_ < kReuseMilliseconds) return *answer_;
  answer_ = Ask();
  // The time is read after Ask, so the reuse window starts when a possibly slow check has
  // finished.
  answerTime_ = clock_();
  return *answer_;
}

bool OnlineCheck::Ask() {
  if (!IsWebAddress(settings_.checkAddress) || SystemReportsOffline()) return false;
  // The first success ends the loop; offline needs three failures in a row. At up to two seconds
  // each, that is about six seconds at worst.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Attempt()) return true;
  }
  return false;
}

bool OnlineCheck::Attempt() {
  ++requests_;
  QNetworkAccessManager manager;
  QNetworkRequest request(settings_.checkAddress);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(kTimeoutMilliseconds);
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Connecting and reading each get one second; the cap keeps a trickling answer from holding the window.
  QTimer::singleShot(2 * kTimeoutMilliseconds, &loop, [reply] { reply->abort(); });
  // exec is skipped for a reply that has already finished, because its finished signal would never
  // come to quit the loop. ExcludeUserInputEvents keeps keys and clicks from reaching the windows
  // during the wait.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The body must equal the configured answer exactly, case included, after surrounding whitespace
  // is trimmed; the default answer is "online".
  const bool answered = reply->error() == QNetworkReply::NoError &&
                        QString::fromUtf8(reply->readAll()).trimmed() == settings_.checkAnswer;
  reply->deleteLater();
  return answered;
}

bool IsOnline(bool fresh) {
  // The settings are read once per thread, on its first call; that thread does not see later
  // changes.
  thread_local OnlineCheck check(OnlineSettings::Load());
  return check.IsOnline(fresh);
}

}  // namespace frame
