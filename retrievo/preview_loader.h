// Reads a preview's stream on the user-interface thread in bounded chunks, one per turn of the event
// loop, so the window stays responsive. The volume's streams are not safe to read from another thread
// while the window reads the same volume (shared cursors and counters), so only their bytes, once
// copied, go to a worker thread for decoding.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QIODevice;

class StreamLoader : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kChunkSize = qint64{256} * 1024;
  // Called once per chunk read (the bytes of that chunk); false stops the load as failed.
  using ChunkSink = std::function<bool(const QByteArray& chunk)>;
  // Called once at the end: true when every byte of the stream was read and taken.
  using Done = std::function<void(bool ok)>;

  StreamLoader(QIODevice* stream, ChunkSink sink, Done done, QObject* parent = nullptr);
  // Reading starts at byte 0 with the next turn of the event loop; destroying the loader cancels it.
  void Start();
  // Stops reading; the owner then drops the loader with deleteLater (it may be inside its own callback).
  void Cancel() { timer_.stop(); }

  // Sinks for the common cases: all bytes into a buffer, all bytes into a file.
  static ChunkSink IntoBuffer(std::shared_ptr<QByteArray> buffer);
  static ChunkSink IntoFile(std::shared_ptr<QFile> file);

 private:
  void ReadChunk();

  QIODevice* stream_;
  ChunkSink sink_;
  Done done_;
  qint64 position_ = 0;
  QTimer timer_;
};
