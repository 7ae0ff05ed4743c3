/*
 * Builds the media page and runs each probe as a small state machine. Probe stops the old source,
 * arms a single-shot timeout and sets the new source. Whichever comes first of loaded media,
 * invalid media, a player error or the timeout reaches Finish. Finish reports through the stored
 * callback and clears it, so signals that arrive later do nothing. The button icon and the slider
 * follow the player through its signals.
 */
#include "preview_media.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

PreviewMediaView::PreviewMediaView(QWidget* parent)
    : QWidget(parent),
      player_(new QMediaPlayer(this)),
      audio_(new QAudioOutput(this)),
      video_(new QVideoWidget(this)),
      play_(new QToolButton(this)),
      position_(new QSlider(Qt::Horizontal, this)) {
  // The player reaches "loaded" only with an audio output, also where there is no sound device.
  player_->setAudioOutput(audio_);
  player_->setVideoOutput(video_);
  play_->setObjectName(QStringLiteral("btn_play"));
  play_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  position_->setObjectName(QStringLiteral("sl_position"));
  auto* controls = new QHBoxLayout;
  controls->addWidget(play_);
  controls->addWidget(position_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(video_, 1);
  layout->addLayout(controls);

  connect(play_, &QToolButton::clicked, this, [this] {
    if (player_->playbackState() == QMediaPlayer::PlayingState) {
      player_->pause();
    } else {
      player_->play();
    }
  });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    play_->setIcon(
        style()->standardIcon(state == QMediaPlayer::PlayingState ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  });
  connect(player_, &QMediaPlayer::durationChanged, this,
          [this](qint64 duration) { position_->setRange(0, static_cast<int>(duration)); });
  // While the user holds the handle, position updates are skipped, so the handle is not pulled
  // away from the drag.
  connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
    if (!position_->isSliderDown()) position_->setValue(static_cast<int>(position));
  });
  // Only sliderMoved seeks, so the setValue calls driven by positionChanged never feed back into
  // the player.
  connect(position_, &QSlider::sliderMoved, player_, [this](int position) { player_->setPosition(position); });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, &PreviewMediaView::StatusChanged);
  connect(player_, &QMediaPlayer::errorOccurred, this, [this] { Finish(true); });
  probeTimer_.setSingleShot(true);
  connect(&probeTimer_, &QTimer::timeout, this, [this] { Finish(true); });
}

void PreviewMediaView::Probe(const QString& path, std::function<void(bool ok)> done) {
  // Stop drops the previous callback first, so an earlier probe's done never runs and its late
  // signals find nothing to call.
  Stop();
  done_ = false;
  error_ = false;
  probeDone_ = std::move(done);
  probeTimer_.start(kProbeTimeoutMs);
  player_->setSource(QUrl::fromLocalFile(path));
}

void PreviewMediaView::Stop() {
  probeTimer_.stop();
  probeDone_ = nullptr;
  player_->stop();
  player_->setSource(QUrl());
  position_->setValue(0);
}

void PreviewMediaView::StatusChanged(QMediaPlayer::MediaStatus status) {
  if (status == QMediaPlayer::LoadedMedia) Finish(false);
  if (status == QMediaPlayer::InvalidMedia) Finish(true);
}

void PreviewMediaView::Finish(bool error) {
  // With no probe waiting, status changes and errors from later playback change nothing here.
  if (!probeDone_) return;
  probeTimer_.stop();
  done_ = true;
  error_ = error;
  // The callback is moved out before it runs, so a done that starts a new Probe keeps the callback
  // that Probe installs.
  auto done = std::move(probeDone_);
  probeDone_ = nullptr;
  if (error) player_->setSource(QUrl());
  done(!error);
}
