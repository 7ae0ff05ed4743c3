#include "preview_loader.h"

#include <QIODevice>

TStreamLoader::TStreamLoader(QIODevice* stream, ChunkSink sink, Done done, QObject* parent)
    : QObject(parent), FStream(stream), FSink(std::move(sink)), FDone(std::move(done)) {
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, &TStreamLoader::ReadChunk);
}

void TStreamLoader::Start() {
  FPosition = 0;
  FTimer.start();
}

// Each chunk seeks first: the hex view and other readers share the stream between the chunks.
void TStreamLoader::ReadChunk() {
  const qint64 size = FStream->size();
  if (FPosition >= size) {
    FTimer.stop();
    FDone(true);
    return;
  }
  QByteArray chunk;
  if (FStream->seek(FPosition)) chunk = FStream->read(std::min(kChunkSize, size - FPosition));
  if (chunk.isEmpty() || !FSink(chunk)) {
    FTimer.stop();
    FDone(false);
    return;
  }
  FPosition += chunk.size();
}

TStreamLoader::ChunkSink TStreamLoader::IntoBuffer(std::shared_ptr<QByteArray> buffer) {
  return [buffer](const QByteArray& chunk) {
    buffer->append(chunk);
    return true;
  };
}

TStreamLoader::ChunkSink TStreamLoader::IntoFile(std::shared_ptr<QFile> file) {
  return [file](const QByteArray& chunk) { return file->write(chunk) == chunk.size(); };
}
