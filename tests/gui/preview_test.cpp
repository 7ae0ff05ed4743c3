// The preview window with every viewer: on its own over in-memory streams for the viewer choice and its
// rules, and inside the real main window over a FAT image made here by mkfs.fat and mtools.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>
#include <QtEndian>

#include <cmath>

#include <unistd.h>

#include "fmpreview.h"
#include "gui_test_support.h"
#include "preview_media.h"
#include "preview_pdf.h"
#include "preview_picture.h"
#include "preview_tempfile.h"
#include "retrievo_program.h"
#include "support/sha256.h"
#include "support/test_images.h"
#include "zrhexeditor.h"

namespace {

// The picture is 320x200, smaller than the 640x480 window that init makes. mainWindowOverFatImage
// checks this exact size after reading it back from the image.
QByteArray JpegBytes() {
  QImage picture(320, 200, QImage::Format_RGB32);
  picture.fill(QColor(40, 90, 160));
  QPainter painter(&picture);
  painter.setBrush(QColor(250, 200, 40));
  painter.drawEllipse(QPoint(160, 100), 70, 70);
  // The painter is ended before saving, so all drawing is on the image when it is encoded.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG");
  return bytes;
}

// This tiny PNG is used under a .dat name, so only its content can pick the picture viewer.
QByteArray PngBytes() {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// A one-page PDF with a line of text, its cross-reference table counted out.
QByteArray PdfBytes() {
  // The PDF's stream object takes its /Length from this content's size.
  const QByteArray content = "BT /F1 24 Tf 72 700 Td (Preview of a PDF page) Tj ET";
  const QList<QByteArray> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  // Each object's byte offset is recorded before it is appended, because the xref table lists
  // where every object begins. Object numbers are i + 1, so the catalog is object 1, the /Root
  // named in the trailer.
  for (int i = 0; i < objects.size(); ++i) {
    offsets.append(pdf.size());
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  // The subsection runs from object 0 to 5 (5 objects + 1). Entry 0 is the fixed free-list head.
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  // Each entry is exactly 20 bytes: a 10-digit offset, generation 00000 and n. The first object
  // sits right after the 9-byte header line, so its entry is "0000000009 00000 n \n".
  for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  // startxref gives the byte offset where the xref keyword begins, recorded before the table was
  // appended.
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// Half a second of a 440 Hz tone, 8 kHz mono, 16 bits.
QByteArray WavBytes() {
  constexpr int kRate = 8000;
  // 8000 / 2 = 4000 samples, at 2 bytes each, give 8000 data bytes.
  constexpr int kSamples = kRate / 2;
  QByteArray data(kSamples * 2, Qt::Uninitialized);
  for (int i = 0; i < kSamples; ++i) {
    // The sine is scaled to an amplitude of 8000, well inside the 16-bit range.
    const auto sample = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
    qToLittleEndian(sample, data.data() + 2 * i);
  }
  QByteArray wav("RIFF");
  // The lambdas append the value's in-memory bytes, 4 or 2 of them.
  const auto put32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
  // The RIFF size counts everything after this field: "WAVE" (4) + fmt header (8) + fmt body (16)
  // + data header (8) = 36, plus the data. That comes to 8036 here.
  put32(36 + data.size());
  wav += "WAVEfmt ";
  // The fmt body is 16 bytes long. The two put16 calls that follow write format 1 (PCM) and 1
  // channel.
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  // Byte rate is 8000 * 2 = 16000. Block align is 2 bytes per frame, then 16 bits per sample.
  put32(kRate * 2);
  put16(2);
  put16(16);
  wav += "data";
  put32(data.size());
  return wav + data;
}

QByteArray NoiseBytes(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The formula gives the same bytes on every run; the first byte is then set to 0x01.
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + 11) % 251);
  bytes[0] = '\x01';
  return bytes;
}

// An in-memory entry: the bytes and a read-only stream over them.
struct MemoryEntry {
  // bytes is declared before stream, so it exists when the constructor points the buffer at it.
  // QBuffer cannot be copied, so MemoryEntry cannot either, and that pointer stays valid.
  QByteArray bytes;
  QBuffer stream;
  explicit MemoryEntry(QByteArray data) : bytes(std::move(data)) {
    // The buffer is set on the member copy, not on the constructor argument, then opened
    // read-only.
    stream.setBuffer(&bytes);
    stream.open(QIODevice::ReadOnly);
  }
};

// This returns the object name of the stacked page now shown, such as tb_hex or tb_synedit.
QString PageName(const Tformpreview& preview) {
  return preview.Pages()->currentWidget()->objectName();
}

// The first checked action in the popup menu is reported. If it owns a submenu, that submenu's
// object name is returned; if nothing is checked, the result is empty.
QString CheckedMode(const Tformpreview& preview) {
  for (QAction* action : preview.PopupMenu1()->actions()) {
    if (action->isChecked()) return action->menu() != nullptr ? action->menu()->objectName() : action->objectName();
  }
  return {};
}

// This returns the caption of the checked language in the text menu, or an empty string if none is
// checked.
QString CheckedLanguage(const Tformpreview& preview) {
  for (QAction* action : preview.TextMenu()->actions()) {
    if (action->isChecked()) return action->text();
  }
  return {};
}

// This returns nullptr when no caption matches. Callers trigger the result directly.
QAction* LanguageItem(const Tformpreview& preview, const QString& language) {
  for (QAction* action : preview.TextMenu()->actions()) {
    if (action->text() == language) return action;
  }
  return nullptr;
}

// The event loop is pumped until Busy() turns false. The result is false if that has not happened
// after 15 s.
bool WaitIdle(const Tformpreview& preview) {
  return QTest::qWaitFor([&preview] { return !preview.Busy(); }, 15000);
}

// Runs a shell command line of fixed arguments; false with the output on failure.
bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  // Channels are merged, so the output returned on failure includes the tool's error messages.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // Success requires finishing within 60 s, a normal exit, and exit code 0.
  const bool ok =
      process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  // The output is read whatever the result, so failure messages reach QVERIFY2.
  if (output != nullptr) *output = QString::fromLocal8Bit(process.readAll());
  return ok;
}

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void languagesSortedAsWords();
  void languageByExtension_data();
  void languageByExtension();
  void safeTemporaryExtension_data();
  void safeTemporaryExtension();
  void viewerByNameAndContent_data();
  void viewerByNameAndContent();
  void largeDeletedFilesWait_data();
  void largeDeletedFilesWait();
  void forcedModeThatFailsChangesNothing();
  void samePathTwiceLeavesThePreview();
  void temporaryCopyIsPrivateAndGoes();
  void textAfterHexStartsAtByteZero();
  void textDecoding_data();
  void textDecoding();
  void longTextArrivesWhileTheWindowRuns();
  void newSelectionCancelsTheMediaProbe();
  void screenshots();
  void germanLargeFilePrompt();
  void mainWindowOverFatImage();

 private:
  // QtTest calls init before and cleanup after each test function, so every function gets a fresh,
  // shown window.
  std::unique_ptr<Tformpreview> preview_;
};

void PreviewTest::init() {
  preview_ = std::make_unique<Tformpreview>();
  // The 640x480 size leaves room for the small test pictures to be shown unscaled.
  preview_->resize(640, 480);
  preview_->show();
}

void PreviewTest::cleanup() {
  preview_.reset();
}

void PreviewTest::languagesSortedAsWords() {
  // The order ignores case and the '-' and '_' signs. CA-Clipper sorts as "caclipper", after
  // CacheObjectScript ('h' before 'l') and before CandCPlusPlus ('c' before 'n').
  const QStringList expected = {"68HC11_Assembler",
                                "ADSP21xx",
                                "AWK",
                                "Baan_4GL",
                                "BorlandForms",
                                "CacheObjectScript",
                                "CA-Clipper",
                                "CandCPlusPlus",
                                "CascadingStyleSheet",
                                "COAS_Product_Manager_Report",
                                "COBOL",
                                "CORBA_IDL",
                                "CSharp",
                                "DOT_Graph_Drawing_Description_language",
                                "Eiffel",
                                "Fortran",
                                "Foxpro",
                                "Galaxy",
                                "Gembase",
                                "GW-TEL",
                                "Haskell",
                                "HP48",
                                "HTML",
                                "INI",
                                "InnoSetupScript",
                                "Java",
                                "JavaScript",
                                "KiXtart",
                                "LEGO_LDraw",
                                "Modelica",
                                "Modula3",
                                "MS-DOS_Batch",
                                "MS-VBScript",
                                "ObjectPascal",
                                "Perl",
                                "PHP",
                                "Progress",
                                "Python",
                                "Resource",
                                "Ruby",
                                "SemantaDataDictionary",
                                "SQL",
                                "StandardML",
                                "StructuredText",
                                "SynGen_Msg",
                                "TclTk",
                                "TeX",
                                "UNIXShellScript",
                                "Unreal",
                                "VisualBasic",
                                "Vrml97",
                                "x86Assembly",
                                "XML"};
  QStringList names;
  // The highlighter list and the text menu's captions must both follow this order.
  for (const Highlighter& highlighter : preview_->Highlighters()) names.append(highlighter.language);
  QCOMPARE(names, expected);
  QStringList captions;
  for (QAction* item : preview_->TextMenu()->actions()) captions.append(item->text());
  QCOMPARE(captions, expected);
}

void PreviewTest::languageByExtension_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("language");
  QTest::newRow(".txt") << "E:\\notes\\readme.txt"
                        << "Galaxy";
  QTest::newRow(".TXT upper case") << "E:\\README.TXT"
                                   << "Galaxy";
  QTest::newRow(".inc") << "E:\\defs.inc"
                        << "ADSP21xx";
  QTest::newRow(".asm") << "E:\\boot.asm"
                        << "68HC11_Assembler";
  QTest::newRow(".prg") << "E:\\app.prg"
                        << "CA-Clipper";
  QTest::newRow(".cpp never Unreal") << "E:\\src\\main.cpp"
                                     << "CandCPlusPlus";
  QTest::newRow(".h") << "E:\\src\\main.h"
                      << "CandCPlusPlus";
  QTest::newRow(".hxx at the end of the filter") << "E:\\src\\x.hxx"
                                                 << "CandCPlusPlus";
  QTest::newRow(".p: first occurrences .php/.pl do not end a pattern") << "E:\\x.p"
                                                                       << "Progress";
  // An empty expected language means no highlighter, which HighlighterForExtension signals with a
  // negative index.
  QTest::newRow(".xs: a prefix of .xsd is no match") << "E:\\x.xs" << QString();
  QTest::newRow("no extension") << "E:\\Makefile" << QString();
  // The extension is taken only from the file name, so the dot in the folder v1.2 yields none.
  QTest::newRow("dot in a folder name only") << "E:\\v1.2\\Makefile" << QString();
}

void PreviewTest::languageByExtension() {
  QFETCH(QString, path);
  QFETCH(QString, language);
  // A negative index is mapped to an empty QString, so rows with no match compare directly.
  const int index = preview_text::HighlighterForExtension(preview_->Highlighters(), preview_text::ExtensionOf(path));
  QCOMPARE(index < 0 ? QString() : preview_->Highlighters().at(index).language, language);
}

void PreviewTest::safeTemporaryExtension_data() {
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("safe");
  // SafeExtension lower-cases what it keeps. It returns an empty string for separators, spaces, a
  // lone dot, no extension, or one over its length limit.
  QTest::newRow("lower-cased") << ".PDF"
                               << ".pdf";
  QTest::newRow("digits") << ".mp3"
                          << ".mp3";
  QTest::newRow("a path out of the folder") << "./../../home/x" << QString();
  QTest::newRow("a slash") << ".a/b" << QString();
  QTest::newRow("a space") << ".a b" << QString();
  QTest::newRow("dot alone") << "." << QString();
  QTest::newRow("none") << QString() << QString();
  QTest::newRow("too long") << ".abcdefghijklmnopq" << QString();
}

void PreviewTest::safeTemporaryExtension() {
  QFETCH(QString, extension);
  QFETCH(QString, safe);
  QCOMPARE(PreviewTempFiles::SafeExtension(extension), safe);
}

void PreviewTest::viewerByNameAndContent_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("mode");
  QTest::addColumn<bool>("saveAndCopy");
  // Across the rows, save and copy are enabled only when the entry lands on the hex page.
  const QByteArray text = "int main() { return 0; }\n";
  QTest::newRow("text, Galaxy by .txt") << "E:\\readme.txt" << text << "tb_synedit"
                                        << "mnu_text" << false;
  QTest::newRow("C++ source") << "E:\\src\\main.cpp" << text << "tb_synedit"
                              << "mnu_text" << false;
  QTest::newRow("JPEG") << "E:\\pics\\photo.jpg" << JpegBytes() << "tb_image"
                        << "mnu_picture" << false;
  // The name alone would not give a picture. The PNG signature in the content does.
  QTest::newRow("PNG by content under another name") << "E:\\pics\\photo.dat" << PngBytes() << "tb_image"
                                                     << "mnu_picture" << false;
  QTest::newRow("PDF") << "E:\\docs\\paper.pdf" << PdfBytes() << "tb_ole"
                       << "mnu_pdf" << false;
  QTest::newRow("WAV") << "E:\\sound\\tone.wav" << WavBytes() << "tb_media"
                       << "mnu_media" << false;
  QTest::newRow("unknown type: hex") << "E:\\blob.xyz" << NoiseBytes(5000) << "tb_hex"
                                     << "mnu_hex" << true;
  // The next two rows have picture and PDF names over noise, so the viewers check content and fall
  // back to hex.
  QTest::newRow("not a JPEG though named one") << "E:\\fake.jpg" << NoiseBytes(300) << "tb_hex"
                                               << "mnu_hex" << true;
  QTest::newRow("not a PDF though named one") << "E:\\broken.pdf" << NoiseBytes(300) << "tb_hex"
                                              << "mnu_hex" << true;
  // Even an empty file gets the hex page, with save and copy enabled.
  QTest::newRow("empty file") << "E:\\empty.bin" << QByteArray() << "tb_hex"
                              << "mnu_hex" << true;
}

void PreviewTest::viewerByNameAndContent() {
  QFETCH(QString, path);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, page);
  QFETCH(QString, mode);
  QFETCH(bool, saveAndCopy);
  MemoryEntry entry(bytes);
  // The third argument is the deleted flag. false keeps the large-file prompt out of this test.
  preview_->SetStream(&entry.stream, path, false);
  QVERIFY(WaitIdle(*preview_));
  QCOMPARE(PageName(*preview_), page);
  QCOMPARE(CheckedMode(*preview_), mode);
  QCOMPARE(preview_->SaveAction()->isEnabled(), saveAndCopy);
  QCOMPARE(preview_->CopyAction()->isEnabled(), saveAndCopy);
  QVERIFY(preview_->ViewAsAction()->isEnabled());
  if (page == QLatin1String("tb_synedit")) {
    // Text arrives in chunks through the event loop, so the full content is waited for. It must
    // match the source bytes exactly.
    QTRY_COMPARE(preview_->TextView()->text().toUtf8(), bytes);
    // The checked language follows the path's extension: .txt gives Galaxy, .cpp gives
    // CandCPlusPlus.
    const QString language = path.endsWith(QLatin1String(".txt")) ? "Galaxy" : "CandCPlusPlus";
    QCOMPARE(CheckedLanguage(*preview_), language);
    QVERIFY(QFontInfo(preview_->TextView()->font()).fixedPitch());
  }
  if (page == QLatin1String("tb_image")) {
    const QImage shown = preview_->PictureView()->Picture();
    QVERIFY(!shown.isNull());
    // Smaller than the page: shown at its own size, centred.
    QCOMPARE(preview_->PictureView()->PictureRect().size(), shown.size());
  }
  if (page == QLatin1String("tb_ole")) {
    QCOMPARE(preview_->PdfView()->PageCount(), 1);
    // Rendering can finish after the preview reports idle, so the page image is waited for.
    QTRY_VERIFY(!preview_->PdfView()->RenderedPage(0).isNull());
  }
  // The hex editor reads the entry's own stream, the same pointer the test passed in.
  if (page == QLatin1String("tb_hex")) QCOMPARE(preview_->HexEditor()->Stream(), &entry.stream);
  // A null stream empties the preview. It shows tb_nofile and disables View as and Save.
  preview_->SetStream(nullptr, {}, false);
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_nofile"));
  QVERIFY(!preview_->ViewAsAction()->isEnabled());
  QVERIFY(!preview_->SaveAction()->isEnabled());
}

void PreviewTest::largeDeletedFilesWait_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("deleted");
  QTest::addColumn<bool>("prompt");
  // 3145728 = 3 * 1048576. Exactly 3 MiB still previews, one byte more prompts. Only deleted files
  // with these media or document extensions (any case) are held back; an existing file or a .bin
  // is not.
  QTest::newRow("deleted .mp3 of exactly 3 MiB") << "E:\\a.mp3" << 3145728 << true << false;
  QTest::newRow("deleted .mp3 one byte more") << "E:\\a.mp3" << 3145729 << true << true;
  QTest::newRow("deleted .PDF one byte more") << "E:\\a.PDF" << 3145729 << true << true;
  QTest::newRow("existing .mp3 one byte more") << "E:\\a.mp3" << 3145729 << false << false;
  QTest::newRow("deleted .bin one byte more") << "E:\\a.bin" << 3145729 << true << false;
}

void PreviewTest::largeDeletedFilesWait() {
  QFETCH(QString, path);
  QFETCH(int, size);
  QFETCH(bool, deleted);
  QFETCH(bool, prompt);
  MemoryEntry entry(QByteArray(size, '\0'));
  preview_->SetStream(&entry.stream, path, deleted);
  // This is checked right after SetStream, before any waiting. The prompt page appears
  // synchronously.
  QCOMPARE(PageName(*preview_) == QLatin1String("tb_large"), prompt);
  QVERIFY(WaitIdle(*preview_));
  if (!prompt) {
    QCOMPARE(PageName(*preview_), QStringLiteral("tb_hex"));
    return;
  }
  // No temporary copy is written while the prompt waits.
  QVERIFY(preview_->CurrentTmpFilename().isEmpty());
  auto* link = preview_->findChild<QLabel*>(QStringLiteral("lbl_enablepreview"));
  QVERIFY(link != nullptr);
  // The test emits the label's signal itself with "enable", as a click on the link would.
  emit link->linkActivated(QStringLiteral("enable"));
  QVERIFY(WaitIdle(*preview_));
  // Zeros are neither a document nor media: the viewers fall through to hex.
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_hex"));
}

void PreviewTest::forcedModeThatFailsChangesNothing() {
  MemoryEntry entry("plain words, no picture\n");
  preview_->SetStream(&entry.stream, QStringLiteral("E:\\readme.txt"), false);
  QVERIFY(WaitIdle(*preview_));
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_synedit"));
  QSignalSpy finished(preview_.get(), &Tformpreview::previewFinished);
  // Each forced viewer is tried on plain text. Each must fail and leave the text view as it was.
  for (const char* forced : {"mnu_picture", "mnu_pdf", "mnu_media"}) {
    preview_->findChild<QAction*>(QLatin1String(forced))->trigger();
    QVERIFY(WaitIdle(*preview_));
    // previewFinished's first argument false reports the failed attempt. takeLast removes it, so
    // the next pass reads only its own signal.
    QCOMPARE(finished.takeLast().at(0).toBool(), false);
    QCOMPARE(PageName(*preview_), QStringLiteral("tb_synedit"));
    QCOMPARE(CheckedMode(*preview_), QStringLiteral("mnu_text"));
    QCOMPARE(CheckedLanguage(*preview_), QStringLiteral("Galaxy"));
    QVERIFY(!preview_->SaveAction()->isEnabled());
    QVERIFY(!preview_->CopyAction()->isEnabled());
  }
}

void PreviewTest::samePathTwiceLeavesThePreview() {
  MemoryEntry first("first text\n");
  MemoryEntry second(NoiseBytes(100));
  const QString path = QStringLiteral("E:\\readme.txt");
  preview_->SetStream(&first.stream, path, false);
  QVERIFY(WaitIdle(*preview_));
  QTRY_COMPARE(preview_->TextView()->text(), QStringLiteral("first text\n"));
  preview_->findChild<QAction*>(QStringLiteral("mnu_hex"))->trigger();
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_hex"));
  // The same path with another stream, now marked deleted, is ignored altogether. Stream, deleted
  // flag, page and hex source all stay those of the first call.
  preview_->SetStream(&second.stream, path, true);
  QCOMPARE(preview_->Stream(), &first.stream);
  QVERIFY(!preview_->Deleted());
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_hex"));
  QCOMPARE(preview_->HexEditor()->Stream(), &first.stream);
  // Save remains enabled because the hex page forced earlier is still showing.
  QVERIFY(preview_->SaveAction()->isEnabled());
}

void PreviewTest::temporaryCopyIsPrivateAndGoes() {
  MemoryEntry pdf(PdfBytes());
  preview_->SetStream(&pdf.stream, QStringLiteral("E:\\docs\\Paper.PDF"), true);
  QVERIFY(WaitIdle(*preview_));
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_ole"));
  // A deleted PDF is viewed through a temporary copy whose path CurrentTmpFilename returns.
  const QString copy = preview_->CurrentTmpFilename();
  const QFileInfo info(copy);
  // The file name is zlp, then hex digits, then the lower-cased extension. Paper.PDF becomes .pdf.
  QVERIFY2(QRegularExpression(QStringLiteral("^zlp[0-9a-f]+\\.pdf$")).match(info.fileName()).hasMatch(),
           qPrintable(copy));
  QFile file(copy);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), pdf.bytes);
  // In a folder of the program's own below the temporary folder, which only its user may enter.
  const QFileInfo folder(info.absolutePath());
  // The copy's folder sits directly inside the system temporary folder.
  QCOMPARE(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  // The folder must grant no group or other permission bits, and the current user must own it.
  QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther),
           QFile::Permissions());
  QCOMPARE(folder.ownerId(), static_cast<uint>(getuid()));

  // The next activation deletes the copy.
  MemoryEntry text("text\n");
  // Even a text entry, which needs no copy, removes the previous one.
  preview_->SetStream(&text.stream, QStringLiteral("E:\\readme.txt"), true);
  QVERIFY(WaitIdle(*preview_));
  QVERIFY(!QFileInfo::exists(copy));
  QVERIFY(preview_->CurrentTmpFilename().isEmpty());

  preview_->SetStream(&pdf.stream, QStringLiteral("E:\\docs\\again.pdf"), true);
  QVERIFY(WaitIdle(*preview_));
  const QString folderPath = QFileInfo(preview_->CurrentTmpFilename()).absolutePath();
  QVERIFY(QFileInfo::exists(preview_->CurrentTmpFilename()));
  // Destroying the window removes the private folder along with the current copy.
  preview_.reset();
  QVERIFY2(!QFileInfo::exists(folderPath), "the private folder goes with the window");
}

void PreviewTest::textAfterHexStartsAtByteZero() {
  // The total is 11 + 4000 + 1 + 4 = 4016 bytes. The .bin name makes the first view hex.
  QByteArray bytes = "FIRST LINE\n" + QByteArray(4000, 'x') + "\nLAST";
  MemoryEntry entry(bytes);
  preview_->SetStream(&entry.stream, QStringLiteral("E:\\data.bin"), false);
  QVERIFY(WaitIdle(*preview_));
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_hex"));
  // The hex view is moved to offset 2048, then the stream is left at 3000. Text shown from "FIRST
  // LINE" proves that the switch seeks back to byte 0.
  preview_->HexEditor()->SetOffset(2048);
  preview_->HexEditor()->grab();  // a repaint reads from where the view stands
  entry.stream.seek(3000);
  // Picking a language in the text menu switches the page to text with that highlighter.
  LanguageItem(*preview_, QStringLiteral("Galaxy"))->trigger();
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_synedit"));
  QCOMPARE(CheckedLanguage(*preview_), QStringLiteral("Galaxy"));
  QTRY_COMPARE(preview_->TextView()->text().toUtf8(), bytes);
  // Save stays disabled, as for any text page.
  QVERIFY(!preview_->SaveAction()->isEnabled());
}

void PreviewTest::textDecoding_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("chunk");
  QTest::addColumn<QString>("text");
  QTest::newRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f") << 64 << QStringLiteral("grüß");
  // With chunk 2 the six bytes split as [0,1], [2,3], [4,5], so both two-byte characters straddle
  // a chunk border.
  QTest::newRow("UTF-8 cut inside a character") << QByteArray(
                                                       "a\xc3\xbc\xc3\xbc"
                                                       "b")
                                                << 2 << QStringLiteral("aüüb");
  QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbfok") << 64 << QStringLiteral("ok");
  // Chunk 3 splits the six bytes in half, and the byte-order mark does not appear in the output.
  QTest::newRow("UTF-16LE with byte-order mark") << QByteArray("\xff\xfeh\0i\0", 6) << 3 << QStringLiteral("hi");
  // Bytes that are not valid UTF-8 each become the character of the same code, as the expected
  // text shows.
  QTest::newRow("not UTF-8: byte for byte") << QByteArray("caf\xe9 \xa3") << 64 << QStringLiteral("café £");
}

// The text reaches the view in chunks; the decoder carries a character over a chunk border.
void PreviewTest::textDecoding() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, chunk);
  QFETCH(QString, text);
  TextDecoder decoder;
  QString decoded;
  // mid past the end returns what is left, so the last chunk may be shorter.
  for (qsizetype at = 0; at < bytes.size(); at += chunk) decoded += decoder.Decode(bytes.mid(at, chunk));
  QCOMPARE(decoded, text);
}

// A long text and a large picture are read chunk by chunk through the event loop: SetStream returns
// before the data is in, and the window goes on handling events meanwhile.
void PreviewTest::longTextArrivesWhileTheWindowRuns() {
  QByteArray line = "a line of a long text file\n";
  // 27 bytes * 40000 lines = 1080000 bytes of text.
  MemoryEntry text(line.repeated(40000));
  preview_->SetStream(&text.stream, QStringLiteral("E:\\long.txt"), false);
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_synedit"));
  // Right after SetStream only part of the text has been loaded.
  QVERIFY(preview_->TextView()->text().size() < text.bytes.size());
  QTRY_COMPARE_WITH_TIMEOUT(preview_->TextView()->text().size(), text.bytes.size(), 30000);

  QImage big(3000, 2000, QImage::Format_RGB32);
  big.fill(Qt::darkGreen);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  big.save(&buffer, "BMP");
  MemoryEntry picture(bmp);
  preview_->SetStream(&picture.stream, QStringLiteral("E:\\big.bmp"), false);
  // The BMP is read asynchronously. Until it finishes, the preview is busy and still shows the
  // previous text page.
  QVERIFY(preview_->Busy());
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_synedit"));
  QVERIFY(WaitIdle(*preview_));
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_image"));
  // The full 3000x2000 picture is kept, but it is drawn scaled to fit inside the view.
  QCOMPARE(preview_->PictureView()->Picture().size(), QSize(3000, 2000));
  const QRect shown = preview_->PictureView()->PictureRect();
  QVERIFY(shown.width() <= preview_->PictureView()->width() && shown.height() <= preview_->PictureView()->height());
}

void PreviewTest::newSelectionCancelsTheMediaProbe() {
  MemoryEntry wav(WavBytes());
  MemoryEntry text("after the sound\n");
  QSignalSpy finished(preview_.get(), &Tformpreview::previewFinished);
  // A deleted WAV starts a media probe, leaving the preview busy.
  preview_->SetStream(&wav.stream, QStringLiteral("E:\\tone.wav"), true);
  QVERIFY(preview_->Busy());
  // A new selection during the probe cancels it.
  preview_->SetStream(&text.stream, QStringLiteral("E:\\after.txt"), false);
  QVERIFY(WaitIdle(*preview_));
  // The extra 200 ms give a late signal from the cancelled probe time to arrive. Exactly one
  // previewFinished must be seen, and the player must hold no source.
  QTest::qWait(200);
  QCOMPARE(finished.count(), 1);
  QCOMPARE(PageName(*preview_), QStringLiteral("tb_synedit"));
  QVERIFY(preview_->MediaView()->Player()->source().isEmpty());
}

// Screenshots are taken of the picture, text, PDF and hex viewers in turn, each after the preview
// is idle.
void PreviewTest::screenshots() {
  MemoryEntry picture(JpegBytes());
  preview_->SetStream(&picture.stream, QStringLiteral("E:\\photo.jpg"), true);
  QVERIFY(WaitIdle(*preview_));
  guitest::SaveScreenshot(preview_.get(), QStringLiteral("preview-picture"));

  MemoryEntry source(
      "// A small C++ file\n#include <cstdio>\n\nint main() {\n  for (int i = 0; i < 3; ++i) std::printf(\"%d\\n\", "
      "i);\n"
      "  return 0;\n}\n");
  preview_->SetStream(&source.stream, QStringLiteral("E:\\src\\main.cpp"), false);
  QVERIFY(WaitIdle(*preview_));
  QTRY_VERIFY(!preview_->TextView()->text().isEmpty());
  guitest::SaveScreenshot(preview_.get(), QStringLiteral("preview-text"));

  MemoryEntry pdf(PdfBytes());
  preview_->SetStream(&pdf.stream, QStringLiteral("E:\\docs\\paper.pdf"), false);
  QVERIFY(WaitIdle(*preview_));
  QTRY_VERIFY(!preview_->PdfView()->RenderedPage(0).isNull());
  guitest::SaveScreenshot(preview_.get(), QStringLiteral("preview-pdf"));

  MemoryEntry blob(NoiseBytes(2000));
  preview_->SetStream(&blob.stream, QStringLiteral("E:\\blob.xyz"), false);
  QVERIFY(WaitIdle(*preview_));
  guitest::SaveScreenshot(preview_.get(), QStringLiteral("preview-hex"));
}

void PreviewTest::germanLargeFilePrompt() {
  QTranslator german;
  // The German translation is loaded from the program's resources and installed before the window
  // is built, so its texts come out in German.
  QVERIFY(german.load(QStringLiteral(":/i18n/retrievo_de.qm")));
  QCoreApplication::installTranslator(&german);
  Tformpreview preview;
  preview.resize(480, 360);
  preview.show();
  // One byte past kLargeFileThreshold on a deleted .avi brings up the prompt page.
  MemoryEntry entry(QByteArray(Tformpreview::kLargeFileThreshold + 1, '\0'));
  preview.SetStream(&entry.stream, QStringLiteral("E:\\film.avi"), true);
  QCOMPARE(PageName(preview), QStringLiteral("tb_large"));
  const QString link = preview.findChild<QLabel*>(QStringLiteral("lbl_enablepreview"))->text();
  // The link text was already captured, so the translator is removed before the check. That keeps
  // a failing QVERIFY2 from leaving German installed for later tests.
  QCoreApplication::removeTranslator(&german);
  QVERIFY2(link.contains(QStringLiteral("Vorschau aktivieren")), qPrintable(link));
  guitest::SaveScreenshot(&preview, QStringLiteral("preview-large-de"));
}

// The real main window over a FAT image with deleted files: selecting them in the list previews them,
// and nothing is written to the image.
void PreviewTest::mainWindowOverFatImage() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const QString folder = QString::fromStdString(testsupport::ScratchDir("gui-preview-image").string());
  const QString image = folder + QStringLiteral("/preview.img");
  const QList<std::pair<QString, QByteArray>> files = {
      {"photo.jpg", JpegBytes()},
      {"notes.txt", "Notes kept on a stick.\n"},
      {"exact.mp3", QByteArray(Tformpreview::kLargeFileThreshold, '\0')},
      {"bigger.mp3", QByteArray(Tformpreview::kLargeFileThreshold + 1, '\0')}};
  QFile::remove(image);
  QString output;
  // -C creates the image file with FAT16 (-F 16) and 16384 blocks of 1 KiB, which is 16 MiB.
  QVERIFY2(Run("mkfs.fat", {"-C", "-F", "16", image, "16384"}, &output), qPrintable(output));
  for (const auto& [name, bytes] : files) {
    QFile file(folder + '/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // mcopy writes each file into the image's root without mounting it.
    QVERIFY2(Run("mcopy", {"-i", image, file.fileName(), "::/" + name}, &output), qPrintable(output));
  }
  // Three files are deleted; notes.txt stays.
  QVERIFY2(Run("mdel", {"-i", image, "::/photo.jpg", "::/exact.mp3", "::/bigger.mp3"}, &output), qPrintable(output));
  // The image's hash is taken before the program opens it, to prove afterwards that nothing was
  // written.
  const std::string before = testsupport::Sha256OfFile(image.toStdString());

  {
    // The block scope destroys the program before the hash is compared again.
    RetrievoProgram program(guitest::LibraryPath());
    const QString failure = guitest::StartAndScan(program, image);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    TfmMain* main = program.MainWindow();
    auto* preview = main->findChild<QAction*>(QStringLiteral("act_vorschau"));
    // The preview action toggles, so it is triggered only if it is off.
    if (!preview->isChecked()) preview->trigger();
    QVERIFY(main->PreviewPane()->isVisible());
    Tformpreview* form = main->Preview();
    // The preview form must be embedded in the main window's ts_preview pane.
    QCOMPARE(form->parentWidget()->objectName(), QStringLiteral("ts_preview"));

    // "All deleted Files" is listed after the scan; rows are found by the end of their names, as the
    // first letter of a deleted short name is gone.
    FileListView* list = main->FileList();
    // The lambda walks top-level group rows and their children, selecting the first child whose
    // name ends as given. It returns false when none does.
    const auto select = [list](const QString& ending) {
      const FileListModel* model = list->Model();
      QItemSelectionModel* selection = list->ReportView()->selectionModel();
      for (int top = 0; top < model->rowCount(); ++top) {
        const QModelIndex group = model->index(top, 0);
        for (int row = 0; row < model->rowCount(group); ++row) {
          const QModelIndex index = model->index(row, 0, group);
          if (!index.data().toString().endsWith(ending, Qt::CaseInsensitive)) continue;
          selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
          return true;
        }
      }
      return false;
    };
    QVERIFY(select(QStringLiteral("hoto.jpg")));
    QVERIFY(form->Deleted());
    QVERIFY(WaitIdle(*form));
    QCOMPARE(PageName(*form), QStringLiteral("tb_image"));
    // The picture must come out of the image at its original 320x200.
    QCOMPARE(form->PictureView()->Picture().size(), QSize(320, 200));
    // Shrunk to fit the narrow pane, never enlarged.
    QVERIFY(form->PictureView()->PictureRect().width() <= form->PictureView()->width());
    guitest::SaveScreenshot(main, QStringLiteral("preview-main-window"));

    // Selected again (a new stream object, the same path): the preview keeps the stream it shows,
    // and the main window keeps that one alive.
    QIODevice* shown = form->Stream();
    // ShowFileDetails(true) selects the file again through a new stream object.
    main->ShowFileDetails(true);
    QCOMPARE(form->Stream(), shown);
    // The kept stream still reads from offset 0, so the main window has not freed it.
    QVERIFY(shown->seek(0));
    QCOMPARE(shown->read(2), QByteArray("\xff\xd8"));

    // bigger.mp3, at threshold + 1, gets the prompt; exact.mp3, at the threshold, previews at
    // once.
    QVERIFY(select(QStringLiteral("igger.mp3")));
    QCOMPARE(PageName(*form), QStringLiteral("tb_large"));
    QVERIFY(select(QStringLiteral("xact.mp3")));
    QVERIFY(WaitIdle(*form));
    QVERIFY(PageName(*form) != QLatin1String("tb_large"));

    QVERIFY(select(QStringLiteral("hoto.jpg")));
    QVERIFY(WaitIdle(*form));
    // With the picture forced to hex, the main window's Save and Copy become enabled.
    form->findChild<QAction*>(QStringLiteral("mnu_hex"))->trigger();
    QCOMPARE(PageName(*form), QStringLiteral("tb_hex"));
    QVERIFY(main->findChild<QAction*>(QStringLiteral("act_save"))->isEnabled());
    QVERIFY(main->findChild<QAction*>(QStringLiteral("act_copy"))->isEnabled());
    // Clearing the selection empties the preview and disables Save again.
    list->ReportView()->selectionModel()->clearSelection();
    QCOMPARE(PageName(*form), QStringLiteral("tb_nofile"));
    QVERIFY(!main->findChild<QAction*>(QStringLiteral("act_save"))->isEnabled());
  }
  // The hash is the same as before, so the scan and the previews wrote nothing to the image.
  QCOMPARE(testsupport::Sha256OfFile(image.toStdString()), before);
}

// This macro, given the class and the name "preview", replaces QTEST_MAIN for the tests that start
// the program.
RETRIEVO_GUI_TEST_MAIN(PreviewTest, "preview")

#include "preview_test.moc"
