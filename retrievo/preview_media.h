// The media page: Qt Multimedia's player with an audio output and a video area, and controls of its
// own (play/pause and position). A probe loads a file and reports whether the player can show it;
// it waits a bounded time, and a new probe or Stop cancels the one that waits.
#pragma once

#include <QMediaPlayer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAudioOutput;
class QSlider;
class QToolButton;
class QVideoWidget;

class PreviewMediaView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kProbeTimeoutMs = 5000;

  explicit PreviewMediaView(QWidget* parent);
  // Loads the file and calls done once: true when the player loaded it, false on an error, on invalid
  // media or when the time ran out. The player then stands stopped at the start.
  void Probe(const QString& path, std::function<void(bool ok)> done);
  // Stops playback, clears the source and cancels a waiting probe (its done is not called).
  void Stop();
  [[nodiscard]] QMediaPlayer* Player() const { return player_; }
  [[nodiscard]] bool FWMPDone() const { return done_; }
  [[nodiscard]] bool FWMPError() const { return error_; }

 private:
  void StatusChanged(QMediaPlayer::MediaStatus status);
  void Finish(bool error);

  QMediaPlayer* player_;
  QAudioOutput* audio_;
  QVideoWidget* video_;
  QToolButton* play_;
  QSlider* position_;
  QTimer probeTimer_;
  std::function<void(bool ok)> probeDone_;
  bool done_ = false;
  bool error_ = false;
};
