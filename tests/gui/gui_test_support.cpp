/*
 * Gives each GUI test process its own environment, locates the built program and library, saves
 * screenshots and looks up rows in item models. The disk images that the tests scan are either
 * unpacked from compressed fixtures or built with mkfs.fat and mtools, then cached in the build
 * folder. Each image is written under a temporary name and renamed only once it is complete, so a
 * half-written image does not end up under the final name, and an image already present is reused
 * as is. StartAndScan drives a RetrievoProgram through the wizard to the main window and reports
 * failures as text.
 */
#include "gui_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <filesystem>

#include "support/run_command.h"
#include "support/test_images.h"

namespace guitest {

// The scratch folder is named after the test, so tests run side by side share no settings, sockets
// or lock files. Qt reads these variables when the QApplication starts, so this must be called
// before it is created.
void PrepareEnvironment(const QString& testName) {
  const QString root = QString::fromStdString(testsupport::ScratchDir("gui-" + testName.toStdString()).string());
  for (const char* folder : {"config", "runtime", "tmp"}) QDir(root).mkpath(QString::fromLatin1(folder));
  // The folder is made owner-only, as Qt expects of XDG_RUNTIME_DIR; Qt warns about any other
  // permissions.
  QFile::setPermissions(root + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString LibraryPath() {
  return QStringLiteral(RETRIEVO_OUTPUT_DIR "/libfsengine.so");
}

QString ProgramPath() {
  return QStringLiteral(RETRIEVO_OUTPUT_DIR "/retrievo");
}

// A failed save is not reported; the path is returned either way.
QString SaveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(RETRIEVO_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  const QString path = folder + '/' + name + QStringLiteral(".png");
  widget->grab().save(path);
  return path;
}

// Only column 0 and the display role are compared, and the first matching row wins.
QModelIndex FindRow(const QAbstractItemModel* model, const QModelIndex& parent, const QString& caption) {
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    if (index.data().toString() == caption) return index;
  }
  return {};
}

QStringList RowTexts(const QAbstractItemModel* model, const QModelIndex& parent, int column) {
  QStringList texts;
  for (int row = 0; row < model->rowCount(parent); ++row)
    texts.append(model->index(row, column, parent).data().toString());
  return texts;
}

// The temporary name carries this process id, so two processes unpacking the same fixture write to
// different files. It is renamed only after gzip exits with 0 within 60 seconds, and it is removed
// otherwise.
QString RecycleFixture(const QString& name) {
  const QString packed =
      QStringLiteral(RETRIEVO_SOURCE_DIR "/tests/fixtures/recycle/") + name + QStringLiteral(".img.gz");
  const QString unpacked = QStringLiteral(RETRIEVO_BUILD_DIR "/test-images/gui-") + name + QStringLiteral(".img");
  if (QFileInfo::exists(unpacked)) return unpacked;
  if (!QFileInfo::exists(packed)) return {};
  QDir().mkpath(QFileInfo(unpacked).absolutePath());
  const QString temporary = unpacked + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
  QProcess gzip;
  gzip.setStandardOutputFile(temporary);
  gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), packed});
  if (!gzip.waitForFinished(60000) || gzip.exitCode() != 0 || !QFile::rename(temporary, unpacked)) {
    QFile::remove(temporary);
    return {};
  }
  return unpacked;
}

namespace {

// A given seed always gives the same bytes, so rebuilt images match. Each pass fills the whole 1
// MiB chunk and writes at most what is left: 13,000,000 bytes take 12 full chunks and a last write
// of 417,088 bytes.
bool WriteRandomFile(const QString& path, qint64 size, quint32 seed) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QRandomGenerator random(seed);
  QByteArray chunk(1 << 20, '\0');
  for (qint64 left = size; left > 0; left -= chunk.size()) {
    random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
    if (file.write(chunk.constData(), std::min<qint64>(left, chunk.size())) <= 0) return false;
  }
  return true;
}

}  // namespace

QString LargeFilesImage() {
  const QString image = QStringLiteral(RETRIEVO_BUILD_DIR "/test-images/gui-large-files.img");
  if (QFileInfo::exists(image)) return image;
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy")) return {};
  const QString work = QString::fromStdString(testsupport::ScratchDir("large-files-image").string());
  const QString letter = work + QStringLiteral("/letter.txt");
  QFile letterFile(letter);
  if (!letterFile.open(QIODevice::WriteOnly) || letterFile.write(kLetterText) <= 0) return {};
  letterFile.close();
  // Set after the bytes are out: closing a file with buffered writes would move the time again.
  if (!letterFile.open(QIODevice::ReadOnly) ||
      !letterFile.setFileTime(QDateTime::fromSecsSinceEpoch(kLetterModified, QTimeZone::utc()),
                              QFileDevice::FileModificationTime)) {
    return {};
  }
  letterFile.close();
  // The seeds 1, 2 and 3 go to these files in list order.
  const std::pair<const char*, qint64> randomFiles[] = {
      {"filler.bin", 13000000}, {"_IDEO1.MP4", qint64{64} << 20}, {"_IDEO2.MP4", qint64{64} << 20}};
  // "-m" keeps each file's modification time, which carries kLetterModified into the image. The
  // "::/" appended last names the image's root as the destination.
  std::vector<std::string> copy{"mcopy", "-m", "-i", (image + QStringLiteral(".tmp")).toStdString(),
                                letter.toStdString()};
  quint32 seed = 1;
  for (const auto& [name, size] : randomFiles) {
    const QString path = work + '/' + QString::fromLatin1(name);
    if (!WriteRandomFile(path, size, seed++)) return {};
    copy.push_back(path.toStdString());
  }
  copy.emplace_back("::/");
  QDir().mkpath(QFileInfo(image).absolutePath());
  QFile::remove(image + QStringLiteral(".tmp"));
  // mkfs.fat -C creates the image file, sized in 1 KiB blocks, so 1048576 blocks make 1 GiB.
  const auto made = testsupport::RunCommand(
      {"mkfs.fat", "-F", "32", "-n", "LARGEFILES", "-C", (image + QStringLiteral(".tmp")).toStdString(), "1048576"});
  qputenv("MTOOLS_SKIP_CHECK", "1");
  if (made.exitCode != 0 || testsupport::RunCommand(copy).exitCode != 0 ||
      !QFile::rename(image + QStringLiteral(".tmp"), image)) {
    QFile::remove(image + QStringLiteral(".tmp"));
    return {};
  }
  QDir(work).removeRecursively();
  return image;
}

// mkfs.fat makes a 64 MiB volume (65536 blocks of 1 KiB) with one sector per cluster, and mcopy
// puts the 12,288-byte BIGMAMMA (seed 7) into its root. The file's entry and FAT chain are then
// patched in the temporary file before it is renamed.
QString LoopingChainImage() {
  const QString image = QStringLiteral(RETRIEVO_BUILD_DIR "/test-images/gui-looping-chain.img");
  if (QFileInfo::exists(image)) return image;
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy")) return {};
  const QString work = QString::fromStdString(testsupport::ScratchDir("looping-chain-image").string());
  const QString file = work + QStringLiteral("/BIGMAMMA");
  if (!WriteRandomFile(file, 3 * 4096, 7)) return {};
  const QString temporary = image + QStringLiteral(".tmp");
  QDir().mkpath(QFileInfo(image).absolutePath());
  QFile::remove(temporary);
  qputenv("MTOOLS_SKIP_CHECK", "1");
  if (testsupport::RunCommand(
          {"mkfs.fat", "-F", "32", "-s", "1", "-n", "LOOPING", "-C", temporary.toStdString(), "65536"})
              .exitCode != 0 ||
      testsupport::RunCommand({"mcopy", "-i", temporary.toStdString(), file.toStdString(), "::/"}).exitCode != 0) {
    return {};
  }
  // The entry's size becomes 0xFFFFFFFF and its first cluster points to itself in both FATs.
  QFile volume(temporary);
  if (!volume.open(QIODevice::ReadWrite)) return {};
  const QByteArray boot = volume.read(512);
  // Reads a little-endian value from the boot sector, starting with the last byte: bytes 00 02 at
  // offset 11 give 0x0200 = 512.
  const auto field = [&boot](int at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<quint8>(boot[at + i]);
    return value;
  };
  // These are FAT32 boot sector fields: bytes per sector (11), reserved sectors before the first
  // FAT (14), sectors per FAT (36), number of FATs (16), sectors per cluster (13) and the root
  // folder's cluster (44). The data area follows every FAT copy.
  const quint64 sector = field(11, 2);
  const quint64 fatStart = field(14, 2) * sector;
  const quint64 fatBytes = field(36, 4) * sector;
  const quint64 dataStart = fatStart + field(16, 1) * fatBytes;
  const quint64 clusterBytes = field(13, 1) * sector;
  const quint64 rootCluster = field(44, 4);
  // Cluster numbers start at 2, so cluster n lies n - 2 clusters into the data area. Only the root
  // folder's first cluster is searched.
  volume.seek(static_cast<qint64>(dataStart + (rootCluster - 2) * clusterBytes));
  const QByteArray root = volume.read(static_cast<qint64>(clusterBytes));
  // The name is matched in its 11-byte padded form. Entries are 32 bytes long, so a match that
  // does not start on an entry boundary is rejected.
  const qsizetype at = root.indexOf("BIGMAMMA   ");
  if (at < 0 || at % 32 != 0) return {};
  const auto entry = [&](int offset, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<quint8>(root[at + offset + i]);
    return value;
  };
  // The first cluster is built from its high word at entry offset 20 and its low word at offset
  // 26; offset 28 holds the file size.
  const quint32 first = entry(20, 2) << 16 | entry(26, 2);
  const qint64 entryOffset = static_cast<qint64>(dataStart + (rootCluster - 2) * clusterBytes) + at;
  volume.seek(entryOffset + 28);
  volume.write(QByteArray(4, '\xff'));
  // Every FAT copy gets the change. Entry n is 4 little-endian bytes at n * 4, with the top four
  // bits masked off. For cluster 5, the bytes 05 00 00 00 go to fatStart + 20, so the chain points
  // to itself.
  for (quint64 copy = 0; copy < field(16, 1); ++copy) {
    volume.seek(static_cast<qint64>(fatStart + copy * fatBytes + first * 4));
    const char self[4] = {static_cast<char>(first & 0xff), static_cast<char>(first >> 8 & 0xff),
                          static_cast<char>(first >> 16 & 0xff), static_cast<char>(first >> 24 & 0x0f)};
    volume.write(self, 4);
  }
  volume.close();
  QDir(work).removeRecursively();
  return QFile::rename(temporary, image) ? image : QString();
}

QString DamagedNtfsImage() {
  const auto fixture = testsupport::FixtureImage("ntfs-basic");
  if (!fixture) return {};
  const std::filesystem::path copy = testsupport::ScratchDir("damaged-ntfs") / "ntfs-damaged.img";
  std::filesystem::copy_file(*fixture, copy);
  QFile image(QString::fromStdString(copy.string()));
  if (!image.open(QIODevice::ReadWrite)) return {};
  const QByteArray boot = image.read(512);
  // The fields read below reach up to offset 55 (8 bytes at 48).
  if (boot.size() < 56) return {};
  const auto field = [&boot](int at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<quint8>(boot[at + i]);
    return value;
  };
  constexpr quint64 kRecord = 100;  // compressed\random.bin
  constexpr quint64 kRecordSize = 1024;
  // The MFT's byte offset is its cluster number (8 bytes at 48) times bytes per sector (11) times
  // sectors per cluster (13).
  const quint64 mft = field(48, 8) * field(11, 2) * field(13, 1);
  // The last two bytes of the record's first sector no longer repeat the update-sequence number.
  const qint64 at = static_cast<qint64>(mft + kRecord * kRecordSize + 510);
  image.seek(at);
  QByteArray tail = image.read(2);
  // XOR with a nonzero value always changes the byte, whatever it held.
  tail[0] = static_cast<char>(tail[0] ^ 0x5A);
  image.seek(at);
  image.write(tail);
  return image.fileName();
}

// The wizard gets qWaitFor's default timeout and the scan up to 60 seconds. If FVolume is still 0
// once the main window shows, the result is reported as a failed scan.
QString StartAndScan(RetrievoProgram& program, const QString& image) {
  if (program.Start({QStringLiteral("retrievo"), QStringLiteral("--image"), image}) != RetrievoProgram::kRunEventLoop) {
    return QStringLiteral("the program did not start");
  }
  Tfmnewscan* wizard = program.Wizard();
  if (!QTest::qWaitFor([wizard] { return wizard->isVisible(); })) return QStringLiteral("no wizard");
  // The click below starts the scan without choosing a drive, so the image passed with --image
  // must already be selected.
  if (wizard->DriveList()->SelectedDrive() == nullptr) return QStringLiteral("the image is not preselected");
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  TfmMain* main = program.MainWindow();
  if (!QTest::qWaitFor([main] { return main->isVisible(); }, 60000)) return QStringLiteral("no main window");
  return wizard->FVolume != 0 ? QString() : QStringLiteral("the scan failed");
}

QString StartAndScanFixture(RetrievoProgram& program, const std::string& fixture) {
  const auto image = testsupport::FixtureImage(fixture);
  if (!image) return QStringLiteral("fixture image %1 missing").arg(QString::fromStdString(fixture));
  return StartAndScan(program, QString::fromStdString(image->string()));
}

// Expands each level before searching its rows for the next name, then selects the last node
// found. An empty path selects the top-level node itself.
QModelIndex SelectFolder(TfmMain* main, const QStringList& path) {
  QModelIndex index = main->TreeModel()->TopLevelIndex(nt_regular);
  for (const QString& name : path) {
    main->FolderTree()->expand(index);
    index = FindRow(main->TreeModel(), index, name);
    if (!index.isValid()) return {};
  }
  main->FolderTree()->setCurrentIndex(index);
  return index;
}

}  // namespace guitest
