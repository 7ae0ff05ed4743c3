// The online check: does the maker's check page answer with the expected text? Its address, the answer
// and the online help page are settings (empty address: always offline), so that nothing is contacted
// unless someone configured it.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace frame {

struct OnlineSettings {
  QUrl checkAddress;
  QString checkAnswer;
  QUrl helpAddress;

  // From the application's settings: "OnlineCheckAddress", "OnlineCheckAnswer", "OnlineHelpAddress".
  static OnlineSettings Load();
};

class OnlineCheck {
 public:
  using Clock = std::function<qint64()>;  // milliseconds, monotonic

  static constexpr qint64 kReuseMilliseconds = 25000;
  static constexpr int kAttempts = 3;
  static constexpr int kTimeoutMilliseconds = 1000;

  explicit OnlineCheck(OnlineSettings settings, Clock clock = {});

  // A stored answer younger than 25 s is reused unless a fresh one is required.
  bool IsOnline(bool fresh);
  // How many HTTP requests were made so far.
  [[nodiscard]] int Requests() const { return requests_; }

 private:
  bool Ask();
  bool Attempt();

  OnlineSettings settings_;
  Clock clock_;
  std::optional<bool> answer_;
  qint64 answerTime_ = 0;
  int requests_ = 0;
};

// The check of the calling thread, with the application's settings.
bool IsOnline(bool fresh);

}  // namespace frame
