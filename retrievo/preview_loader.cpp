/*
 * Reads a stream in chunks on a zero-interval timer. Start rewinds and starts the timer, and each
 * timeout passes one chunk to the sink. The end of the stream, or a failure, stops the timer and
 * calls done.
 */
#include "preview_loader.h"

#include <QIODevice>
#include <utility>

StreamLoader::StreamLoader(QIODevice* stream, ChunkSink sink, Done done, QObject* parent)
    : QObject(parent), stream_(stream), sink_(std::move(sink)), done_(std::move(done)) {
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &StreamLoader::ReadChunk);
}

void StreamLoader::Start() {
  position_ = 0;
  timer_.start();
}

// Each chunk seeks first: the hex view and other readers share the stream between the chunks.
void StreamLoader::ReadChunk() {
  const qint64 size = stream_->size();
  if (position_ >= size) {
    timer_.stop();
    done_(true);
    return;
  }
  QByteArray chunk;
  // A failed seek or an empty read leaves the chunk empty, which ends the load as failed. A 600
  // KiB stream reads as 256, 256 and then 88 KiB before done(true).
  if (stream_->seek(position_)) chunk = stream_->read(std::min(kChunkSize, size - position_));
  if (chunk.isEmpty() || !sink_(chunk)) {
    timer_.stop();
    done_(false);
    return;
  }
  position_ += chunk.size();
}

StreamLoader::ChunkSink StreamLoader::IntoBuffer(std::shared_ptr<QByteArray> buffer) {
  return [buffer = std::move(buffer)](const QByteArray& chunk) {
    buffer->append(chunk);
    return true;
  };
}

StreamLoader::ChunkSink StreamLoader::IntoFile(std::shared_ptr<QFile> file) {
  return [file = std::move(file)](const QByteArray& chunk) { return file->write(chunk) == chunk.size(); };
}
