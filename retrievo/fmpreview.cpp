#include "fmpreview.h"

#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QIODevice>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "preview_loader.h"
#include "preview_media.h"
#include "preview_pdf.h"
#include "preview_picture.h"
#include "zrhexeditor.h"

namespace {

constexpr const char* kDocumentExtensions[] = {".xls", ".doc", ".docx", ".xlsx", ".ppt", ".pptx", ".pdf"};
constexpr const char* kMediaExtensions[] = {".wav",  ".ogg", ".wma", ".mp3", ".aac", ".ac3",  ".mpa", ".aif", ".aiff",
                                            ".mp1",  ".mp2", ".m4a", ".avi", ".mpg", ".mpeg", ".wmv", ".asf", ".divx",
                                            ".xvid", ".dv",  ".ogm", ".mp4", ".vob", ".mod",  ".flv"};

template <std::size_t N>
bool InList(const char* const (&list)[N], const QString& extension) {
  return std::any_of(std::begin(list), std::end(list),
                     [&](const char* entry) { return extension == QLatin1String(entry); });
}

// Runs work on a worker thread and then on this thread, unless the owner moved on to another attempt.
template <class T>
void RunWorker(QObject* owner, const int* generation, std::function<T()> work, std::function<void(T)> then) {
  auto* watcher = new QFutureWatcher<T>(owner);
  const int started = *generation;
  QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, generation, started, then] {
    watcher->deleteLater();
    if (*generation == started) then(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run(std::move(work)));
}

QWidget* Page(const QString& objectName, QWidget* content, QStackedWidget* pages) {
  auto* page = new QWidget(pages);
  page->setObjectName(objectName);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  if (content != nullptr) {
    content->setParent(page);
    layout->addWidget(content);
  }
  pages->addWidget(page);
  return page;
}

}  // namespace

struct Tformpreview::TAttempt {
  TPreviewFormat format;
  QVector<TStep> steps;
  int next = 0;
  QString extension;
  std::shared_ptr<QByteArray> bytes;
};

Tformpreview::Tformpreview(QWidget* parent) : QWidget(parent), fHighlighters(preview_text::SortedHighlighters()) {
  setObjectName(QStringLiteral("formpreview"));
  CreatePages();
  CreateActions();
  CreateMenu();
  pc_preview->setCurrentWidget(tb_nofile);
}

Tformpreview::~Tformpreview() {
  CancelAttempt();
  WindowsMediaPlayer1->Stop();
  RemoveTempCopy();
}

bool Tformpreview::IsDocumentExtension(const QString& extension) {
  return InList(kDocumentExtensions, extension);
}

bool Tformpreview::IsMediaExtension(const QString& extension) {
  return InList(kMediaExtensions, extension);
}

void Tformpreview::CreatePages() {
  pc_preview = new QStackedWidget(this);
  pc_preview->setObjectName(QStringLiteral("pc_preview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pc_preview);

  HexEditor1 = new THexEditor;
  HexEditor1->setObjectName(QStringLiteral("HexEditor1"));
  HexEditor1->SetColumOffsetWidth(80);
  HexEditor1->SetColumnHexSpacing(5);
  HexEditor1->SetColumTextSpacing(0);
  HexEditor1->SetColumTextHexSpacing(10);
  tb_hex = Page(QStringLiteral("tb_hex"), HexEditor1, pc_preview);
  SynEdit1 = new TTextView(nullptr);
  SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
  tb_synedit = Page(QStringLiteral("tb_synedit"), SynEdit1, pc_preview);
  img32 = new TPictureView(nullptr);
  img32->setObjectName(QStringLiteral("img32"));
  tb_image = Page(QStringLiteral("tb_image"), img32, pc_preview);
  FPdfView = new TPdfView(nullptr);
  FPdfView->setObjectName(QStringLiteral("OleContainer1"));
  tb_ole = Page(QStringLiteral("tb_ole"), FPdfView, pc_preview);
  WindowsMediaPlayer1 = new TMediaView(nullptr);
  WindowsMediaPlayer1->setObjectName(QStringLiteral("WindowsMediaPlayer1"));
  tb_media = Page(QStringLiteral("tb_media"), WindowsMediaPlayer1, pc_preview);
  tb_large = Page(QStringLiteral("tb_large"), CreateLargePage(), pc_preview);
  tb_nofile = Page(QStringLiteral("tb_nofile"), nullptr, pc_preview);
}

QWidget* Tformpreview::CreateLargePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* text = new QLabel(tr("To generate a preview for the selected file, a temporary file must be created.\r\n\r\n"
                             "Do you want to enable previewing?"),
                          page);
  text->setObjectName(QStringLiteral("lbl_large"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  auto* link = new QLabel(QStringLiteral("<a href=\"enable\">%1</a>").arg(tr("Enable Preview").toHtmlEscaped()), page);
  link->setObjectName(QStringLiteral("lbl_enablepreview"));
  link->setAlignment(Qt::AlignCenter);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(link, &QLabel::linkActivated, this, [this] { ActivatePreview(TPreviewFormat::automatic); });
  layout->addStretch(1);
  layout->addWidget(text);
  layout->addWidget(link);
  layout->addStretch(1);
  return page;
}

void Tformpreview::CreateActions() {
  act_save = new QAction(tr("Save"), this);
  act_save->setObjectName(QStringLiteral("act_save"));
  act_save->setToolTip(tr("Save selected file"));
  connect(act_save, &QAction::triggered, this, &Tformpreview::Save);
  act_copy = new QAction(tr("Copy"), this);
  act_copy->setObjectName(QStringLiteral("act_copy"));
  act_copy->setToolTip(tr("Copy selection to clipboard"));
  connect(act_copy, &QAction::triggered, this, &Tformpreview::Copy);
  act_viewas = new QAction(tr("Preview"), this);
  act_viewas->setObjectName(QStringLiteral("act_viewas"));
  act_viewas->setToolTip(tr("Select Preview Mode"));
  for (QAction* action : {act_save, act_copy, act_viewas}) action->setEnabled(false);
}

void Tformpreview::CreateMenu() {
  FPopupMenu1 = new QMenu(this);
  FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  FModes = new QActionGroup(this);
  // A mode is checked when its viewer shows the data, not when it is chosen: a mode that fails keeps
  // the old mark.
  FModes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const auto add = [this](const char* name, const QString& caption, TPreviewFormat format) {
    QAction* action = FPopupMenu1->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    FModes->addAction(action);
    connect(action, &QAction::triggered, this, [this, action, format] { ViewModeChosen(action, format); });
    return action;
  };
  mnu_auto = add("mnu_auto", tr("(Automatic)"), TPreviewFormat::automatic);
  FPopupMenu1->addSeparator();
  mnu_hex = add("mnu_hex", tr("Hex"), TPreviewFormat::hex);
  mnu_ole = add("mnu_ole", tr("OLE Dokument (Office etc.)"), TPreviewFormat::ole);
  mnu_pdf = add("mnu_pdf", tr("PDF File"), TPreviewFormat::ole);
  mnu_picture = add("mnu_picture", tr("Picture"), TPreviewFormat::picture);
  mnu_media = add("mnu_media", tr("Multimedia File"), TPreviewFormat::media);
  mnu_text = FPopupMenu1->addMenu(tr("Text"));
  mnu_text->setObjectName(QStringLiteral("mnu_text"));
  mnu_text->menuAction()->setCheckable(true);
  FModes->addAction(mnu_text->menuAction());
  FLanguages = new QActionGroup(this);
  FLanguages->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int i = 0; i < fHighlighters.size(); ++i) {
    QAction* item = mnu_text->addAction(fHighlighters.at(i).language);
    item->setCheckable(true);
    item->setData(i);
    FLanguages->addAction(item);
    connect(item, &QAction::triggered, this, [this, item, i] {
      FHighlighter = i;
      SynEdit1->SetHighlighter(fHighlighters.at(i));
      ViewModeChosen(item, TPreviewFormat::syntax);
    });
  }
  act_viewas->setMenu(FPopupMenu1);
  connect(act_viewas, &QAction::triggered, this, [this] { FPopupMenu1->popup(QCursor::pos()); });
  connect(act_viewas, &QAction::changed, this, [this] { FPopupMenu1->setEnabled(act_viewas->isEnabled()); });
  FPopupMenu1->setEnabled(false);
}

// The click checked the item already; the mark goes back until the viewer has shown the data.
void Tformpreview::ViewModeChosen(QAction* action, TPreviewFormat format) {
  QActionGroup* group = action->actionGroup();
  for (QAction* member : group->actions()) member->setChecked(false);
  if (group == FModes && FChecked != nullptr) FChecked->setChecked(true);
  if (group == FLanguages) {
    for (QAction* item : FLanguages->actions()) item->setChecked(item->data().toInt() == FShownHighlighter);
  }
  ActivatePreview(format);
}

void Tformpreview::Check(QAction* item) {
  for (QAction* member : FModes->actions()) member->setChecked(member == item);
  FChecked = item;
}

void Tformpreview::SetStream(QIODevice* stream, const QString& filename, bool deleted) {
  if (filename == FCurrentFilename) return;
  CancelAttempt();
  WindowsMediaPlayer1->Stop();
  // The hex view reads the stream it was given at every repaint; the caller frees the old one.
  HexEditor1->SetStream(nullptr);
  FCurrentFilename = filename;
  FStream = stream;
  FDeleted = deleted;
  if (stream == nullptr) {
    pc_preview->setCurrentWidget(tb_nofile);
    for (QAction* action : {act_viewas, act_save, act_copy}) action->setEnabled(false);
    return;
  }
  stream->seek(0);
  const QString extension = preview_text::ExtensionOf(filename);
  if (deleted && stream->size() > kLargeFileThreshold &&
      (IsDocumentExtension(extension) || IsMediaExtension(extension))) {
    act_save->setEnabled(false);
    act_copy->setEnabled(false);
    pc_preview->setCurrentWidget(tb_large);
    return;
  }
  ActivatePreview(TPreviewFormat::automatic);
  act_viewas->setEnabled(true);
}

void Tformpreview::ActivatePreview(TPreviewFormat previewformat) {
  act_save->setEnabled(false);
  act_copy->setEnabled(false);
  CancelAttempt();
  if (FStream == nullptr) return;
  const QString extension = preview_text::ExtensionOf(FCurrentFilename);
  WindowsMediaPlayer1->Stop();
  RemoveTempCopy();

  const bool automatic = previewformat == TPreviewFormat::automatic;
  FAttempt = std::make_unique<TAttempt>();
  FAttempt->format = previewformat;
  FAttempt->extension = extension;
  if (previewformat == TPreviewFormat::ole || (automatic && IsDocumentExtension(extension)))
    FAttempt->steps.append(TStep::document);
  if (previewformat == TPreviewFormat::media || (automatic && IsMediaExtension(extension)))
    FAttempt->steps.append(TStep::media);
  if (previewformat == TPreviewFormat::picture || automatic) FAttempt->steps.append(TStep::picture);
  if (previewformat == TPreviewFormat::syntax || automatic) FAttempt->steps.append(TStep::text);
  if (previewformat == TPreviewFormat::hex || automatic) FAttempt->steps.append(TStep::hex);
  RunNextStep();
}

void Tformpreview::CancelAttempt() {
  ++FGeneration;
  FAttempt.reset();
  FOffice.Cancel();
  if (FLoader != nullptr) {
    FLoader->Cancel();
    FLoader->deleteLater();
    FLoader = nullptr;
  }
}

// Failures to delete are ignored: the private folder goes at exit.
void Tformpreview::RemoveTempCopy() {
  if (FCurrentTmpFilename.isEmpty()) return;
  QFile::remove(FCurrentTmpFilename);
  FCurrentTmpFilename.clear();
}

void Tformpreview::RunNextStep() {
  while (FAttempt && FAttempt->next < FAttempt->steps.size()) {
    const TStep step = FAttempt->steps.at(FAttempt->next++);
    // Every viewer reads the entry from its first byte.
    FStream->seek(0);
    TOutcome outcome = TOutcome::failed;
    switch (step) {
      case TStep::document: outcome = TryDocument(); break;
      case TStep::media: outcome = TryMedia(); break;
      case TStep::picture: outcome = TryPicture(); break;
      case TStep::text: outcome = TryText(); break;
      case TStep::hex: outcome = TryHex(); break;
    }
    if (outcome != TOutcome::failed) return;
  }
  if (!FAttempt) return;
  FAttempt.reset();
  emit previewFinished(false);
}

void Tformpreview::StepFailed(int generation) {
  if (generation == FGeneration) RunNextStep();
}

void Tformpreview::Shown(QWidget* page, QAction* item) {
  Check(item);
  pc_preview->setCurrentWidget(page);
  FAttempt.reset();
  emit previewFinished(true);
}

TStreamLoader* Tformpreview::StartLoader(std::function<bool(const QByteArray&)> sink, std::function<void(bool)> done) {
  if (FLoader != nullptr) {
    FLoader->Cancel();
    FLoader->deleteLater();
  }
  FLoader = new TStreamLoader(FStream, std::move(sink), std::move(done), this);
  FLoader->Start();
  return FLoader;
}

void Tformpreview::LoadBytes(std::function<void(std::shared_ptr<QByteArray>)> then) {
  if (FAttempt->bytes) {
    then(FAttempt->bytes);
    return;
  }
  auto bytes = std::make_shared<QByteArray>();
  bytes->reserve(static_cast<qsizetype>(std::min<qint64>(FStream->size(), TStreamLoader::kChunkSize * 64)));
  const int generation = FGeneration;
  StartLoader(TStreamLoader::IntoBuffer(bytes), [this, generation, bytes, then](bool ok) {
    if (generation != FGeneration) return;
    if (ok) FAttempt->bytes = bytes;
    then(ok ? bytes : nullptr);
  });
}

void Tformpreview::CopyToTemp(std::function<void(const QString&)> then) {
  RemoveTempCopy();
  const QString path = FTempFiles.Create(FAttempt->extension);
  auto file = std::make_shared<QFile>(path);
  if (path.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
    then({});
    return;
  }
  FCurrentTmpFilename = path;
  const int generation = FGeneration;
  StartLoader(TStreamLoader::IntoFile(file), [this, generation, file, path, then](bool ok) {
    file->close();
    if (generation == FGeneration) then(ok ? path : QString());
  });
}

Tformpreview::TOutcome Tformpreview::TryDocument() {
  const QString& extension = FAttempt->extension;
  const bool office = IsDocumentExtension(extension) && extension != QLatin1String(".pdf");
  // Neither an existing nor a deleted entry has a path this system can open: the volume's paths name
  // places on a volume read below the driver. Documents are read through the stream.
  return office ? TryOffice() : TryPdf(FDeleted);
}

Tformpreview::TOutcome Tformpreview::TryPdf(bool fromTempCopy) {
  const int generation = FGeneration;
  const auto open = [this, generation](std::function<std::shared_ptr<TPdfDocument>()> load) {
    RunWorker<std::shared_ptr<TPdfDocument>>(
        this, &FGeneration, std::move(load),
        [this, generation](const std::shared_ptr<TPdfDocument>& document) { ShowPdf(generation, document); });
  };
  if (fromTempCopy) {
    CopyToTemp([this, generation, open](const QString& path) {
      if (path.isEmpty()) return StepFailed(generation);
      open([path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? preview_pdf::Load(file.readAll()) : nullptr;
      });
    });
  } else {
    LoadBytes([this, generation, open](const std::shared_ptr<QByteArray>& bytes) {
      if (!bytes) return StepFailed(generation);
      open([bytes] { return preview_pdf::Load(*bytes); });
    });
  }
  return TOutcome::pending;
}

void Tformpreview::ShowPdf(int generation, const std::shared_ptr<TPdfDocument>& document) {
  if (!document) return StepFailed(generation);
  FPdfView->SetDocument(document);
  Shown(tb_ole, FAttempt->extension == QLatin1String(".pdf") ? mnu_pdf : mnu_ole);
}

// Office files need the suite; without one the step fails before anything is copied.
Tformpreview::TOutcome Tformpreview::TryOffice() {
  if (TOfficeConverter::Program().isEmpty()) return TOutcome::failed;
  const int generation = FGeneration;
  CopyToTemp([this, generation](const QString& path) {
    if (path.isEmpty()) return StepFailed(generation);
    FOffice.Convert(path, FTempFiles.Folder() + QStringLiteral("/office"), [this, generation](const QString& pdf) {
      if (pdf.isEmpty() || generation != FGeneration) return StepFailed(generation);
      RunWorker<std::shared_ptr<TPdfDocument>>(
          this, &FGeneration,
          [pdf] {
            QFile file(pdf);
            auto document = file.open(QIODevice::ReadOnly) ? preview_pdf::Load(file.readAll()) : nullptr;
            file.remove();
            return document;
          },
          [this, generation](const std::shared_ptr<TPdfDocument>& document) { ShowPdf(generation, document); });
    });
  });
  return TOutcome::pending;
}

// The player takes a file: the entry is copied first, as it has no path here.
Tformpreview::TOutcome Tformpreview::TryMedia() {
  const int generation = FGeneration;
  CopyToTemp([this, generation](const QString& path) {
    if (path.isEmpty()) return StepFailed(generation);
    WindowsMediaPlayer1->Probe(path, [this, generation](bool ok) {
      if (generation != FGeneration) return;
      if (!ok) return StepFailed(generation);
      Shown(tb_media, mnu_media);
    });
  });
  return TOutcome::pending;
}

Tformpreview::TOutcome Tformpreview::TryPicture() {
  QByteArray format = preview_picture::FormatForExtension(FAttempt->extension);
  if (format.isEmpty()) format = preview_picture::FormatFromContent(FStream);
  if (format.isEmpty()) return TOutcome::failed;
  const int generation = FGeneration;
  LoadBytes([this, generation, format](const std::shared_ptr<QByteArray>& bytes) {
    if (!bytes) return StepFailed(generation);
    RunWorker<QImage>(
        this, &FGeneration, [bytes, format] { return preview_picture::Decode(*bytes, format); },
        [this, generation](const QImage& picture) {
          if (picture.isNull()) return StepFailed(generation);
          img32->SetPicture(picture);
          Shown(tb_image, mnu_picture);
        });
  });
  return TOutcome::pending;
}

// The page shows at once; the text follows chunk by chunk.
Tformpreview::TOutcome Tformpreview::TryText() {
  const int index = FAttempt->format == TPreviewFormat::syntax
                        ? FHighlighter
                        : preview_text::HighlighterForExtension(fHighlighters, FAttempt->extension);
  if (index < 0) return TOutcome::failed;
  FHighlighter = index;
  FShownHighlighter = index;
  for (QAction* item : FLanguages->actions()) item->setChecked(item->data().toInt() == index);
  SynEdit1->SetHighlighter(fHighlighters.at(index));
  SynEdit1->ClearText();
  auto decoder = std::make_shared<TTextDecoder>();
  StartLoader(
      [this, decoder](const QByteArray& chunk) {
        SynEdit1->AppendText(decoder->Decode(chunk));
        return true;
      },
      [](bool) {});
  Shown(tb_synedit, mnu_text->menuAction());
  return TOutcome::shown;
}

Tformpreview::TOutcome Tformpreview::TryHex() {
  HexEditor1->SetStream(FStream);
  Shown(tb_hex, mnu_hex);
  act_save->setEnabled(true);
  act_copy->setEnabled(true);
  return TOutcome::shown;
}

void Tformpreview::Save() {
  QFileDialog dialog(this, tr("Save"));
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(QString());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString error;
  if (!HexEditor1->SaveSelection(dialog.selectedFiles().constFirst(), &error))
    QMessageBox::warning(this, tr("Save"), error);
}

void Tformpreview::Copy() {
  QString error;
  if (!HexEditor1->CopyToClipBoard(&error)) QMessageBox::warning(this, tr("Copy"), error);
}
