#include "preview_media.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

TMediaView::TMediaView(QWidget* parent)
    : QWidget(parent),
      FPlayer(new QMediaPlayer(this)),
      FAudio(new QAudioOutput(this)),
      FVideo(new QVideoWidget(this)),
      FPlay(new QToolButton(this)),
      FPosition(new QSlider(Qt::Horizontal, this)) {
  // The player reaches "loaded" only with an audio output, also where there is no sound device.
  FPlayer->setAudioOutput(FAudio);
  FPlayer->setVideoOutput(FVideo);
  FPlay->setObjectName(QStringLiteral("btn_play"));
  FPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  FPosition->setObjectName(QStringLiteral("sl_position"));
  auto* controls = new QHBoxLayout;
  controls->addWidget(FPlay);
  controls->addWidget(FPosition, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FVideo, 1);
  layout->addLayout(controls);

  connect(FPlay, &QToolButton::clicked, this, [this] {
    if (FPlayer->playbackState() == QMediaPlayer::PlayingState) {
      FPlayer->pause();
    } else {
      FPlayer->play();
    }
  });
  connect(FPlayer, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    FPlay->setIcon(
        style()->standardIcon(state == QMediaPlayer::PlayingState ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  });
  connect(FPlayer, &QMediaPlayer::durationChanged, this,
          [this](qint64 duration) { FPosition->setRange(0, static_cast<int>(duration)); });
  connect(FPlayer, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
    if (!FPosition->isSliderDown()) FPosition->setValue(static_cast<int>(position));
  });
  connect(FPosition, &QSlider::sliderMoved, FPlayer, [this](int position) { FPlayer->setPosition(position); });
  connect(FPlayer, &QMediaPlayer::mediaStatusChanged, this, &TMediaView::StatusChanged);
  connect(FPlayer, &QMediaPlayer::errorOccurred, this, [this] { Finish(true); });
  FProbeTimer.setSingleShot(true);
  connect(&FProbeTimer, &QTimer::timeout, this, [this] { Finish(true); });
}

void TMediaView::Probe(const QString& path, std::function<void(bool ok)> done) {
  Stop();
  FDone = false;
  FError = false;
  FProbeDone = std::move(done);
  FProbeTimer.start(kProbeTimeoutMs);
  FPlayer->setSource(QUrl::fromLocalFile(path));
}

void TMediaView::Stop() {
  FProbeTimer.stop();
  FProbeDone = nullptr;
  FPlayer->stop();
  FPlayer->setSource(QUrl());
  FPosition->setValue(0);
}

void TMediaView::StatusChanged(QMediaPlayer::MediaStatus status) {
  if (status == QMediaPlayer::LoadedMedia) Finish(false);
  if (status == QMediaPlayer::InvalidMedia) Finish(true);
}

void TMediaView::Finish(bool error) {
  if (!FProbeDone) return;
  FProbeTimer.stop();
  FDone = true;
  FError = error;
  auto done = std::move(FProbeDone);
  FProbeDone = nullptr;
  if (error) FPlayer->setSource(QUrl());
  done(!error);
}
