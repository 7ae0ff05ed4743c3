/*
 * Previews one file-system entry, read from a QIODevice, in one of the pages stacked in
 * pc_preview: hex, highlighted text, picture, PDF or converted office document, and media.
 * SetStream takes the entry; ActivatePreview builds an Attempt holding an ordered list of steps
 * for the chosen or automatic format, and RunNextStep tries them in turn. A step either shows at
 * once, fails at once, or goes pending and later calls Shown or StepFailed from a loader, worker
 * or converter callback. Each CancelAttempt raises generation_, and callbacks carrying an older
 * generation are dropped. The mode menu marks only what a viewer actually showed.
 */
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

// Extensions carry their leading dot, and the comparison in InList is exact and case-sensitive.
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
  // The watcher is parented to the owner, so it also goes if the owner is destroyed. The work
  // itself still runs to its end. For example, if started is 4 and a cancel raises the generation
  // to 5 first, the result is dropped.
  auto* watcher = new QFutureWatcher<T>(owner);
  const int started = *generation;
  QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, generation, started, then] {
    watcher->deleteLater();
    if (*generation == started) then(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// A null content gives an empty page, which is how tb_nofile is made.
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

// steps is the ordered list of viewers to try, and next indexes the first one not yet tried. bytes
// caches the read entry, so picture and PDF steps in one attempt read the stream only once.
struct Tformpreview::Attempt {
  TPreviewFormat format;
  QVector<Step> steps;
  int next = 0;
  QString extension;
  std::shared_ptr<QByteArray> bytes;
};

// fHighlighters is filled in the initializer list because CreateMenu builds the language items
// from it. CreateActions must run before CreateMenu, which hangs the menu on act_viewas.
Tformpreview::Tformpreview(QWidget* parent) : QWidget(parent), fHighlighters(preview_text::SortedHighlighters()) {
  setObjectName(QStringLiteral("formpreview"));
  CreatePages();
  CreateActions();
  CreateMenu();
  pc_preview->setCurrentWidget(tb_nofile);
}

Tformpreview::~Tformpreview() {
  // Cancelling first stops pending callbacks from reaching viewers being torn down.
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

  // The viewers are made without a parent; Page moves each into its page.
  HexEditor1 = new THexEditor;
  HexEditor1->setObjectName(QStringLiteral("HexEditor1"));
  HexEditor1->SetColumOffsetWidth(80);
  HexEditor1->SetColumnHexSpacing(5);
  HexEditor1->SetColumTextSpacing(0);
  HexEditor1->SetColumTextHexSpacing(10);
  tb_hex = Page(QStringLiteral("tb_hex"), HexEditor1, pc_preview);
  SynEdit1 = new PreviewTextView(nullptr);
  SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
  tb_synedit = Page(QStringLiteral("tb_synedit"), SynEdit1, pc_preview);
  img32 = new PreviewPictureView(nullptr);
  img32->setObjectName(QStringLiteral("img32"));
  tb_image = Page(QStringLiteral("tb_image"), img32, pc_preview);
  pdfView_ = new PreviewPdfView(nullptr);
  pdfView_->setObjectName(QStringLiteral("OleContainer1"));
  tb_ole = Page(QStringLiteral("tb_ole"), pdfView_, pc_preview);
  WindowsMediaPlayer1 = new PreviewMediaView(nullptr);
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
  // The link goes straight to an automatic preview, past the size check in SetStream that led to
  // this page.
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
  popupMenu1_ = new QMenu(this);
  popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  modes_ = new QActionGroup(this);
  // A mode is checked when its viewer shows the data, not when it is chosen: a mode that fails keeps
  // the old mark.
  modes_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const auto add = [this](const char* name, const QString& caption, TPreviewFormat format) {
    QAction* action = popupMenu1_->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    modes_->addAction(action);
    connect(action, &QAction::triggered, this, [this, action, format] { ViewModeChosen(action, format); });
    return action;
  };
  mnu_auto = add("mnu_auto", tr("(Automatic)"), TPreviewFormat::automatic);
  popupMenu1_->addSeparator();
  mnu_hex = add("mnu_hex", tr("Hex"), TPreviewFormat::hex);
  mnu_ole = add("mnu_ole", tr("OLE Dokument (Office etc.)"), TPreviewFormat::ole);
  // PDF and OLE both run TryDocument; ShowPdf picks which of the two items is marked, by
  // extension.
  mnu_pdf = add("mnu_pdf", tr("PDF File"), TPreviewFormat::ole);
  mnu_picture = add("mnu_picture", tr("Picture"), TPreviewFormat::picture);
  mnu_media = add("mnu_media", tr("Multimedia File"), TPreviewFormat::media);
  mnu_text = popupMenu1_->addMenu(tr("Text"));
  mnu_text->setObjectName(QStringLiteral("mnu_text"));
  // The Text submenu's own action sits in the modes group, so it is the one marked when text is
  // shown.
  mnu_text->menuAction()->setCheckable(true);
  modes_->addAction(mnu_text->menuAction());
  languages_ = new QActionGroup(this);
  languages_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int i = 0; i < fHighlighters.size(); ++i) {
    QAction* item = mnu_text->addAction(fHighlighters.at(i).language);
    item->setCheckable(true);
    // The item's data is its index in fHighlighters, used to restore the marks at 456.
    item->setData(i);
    languages_->addAction(item);
    connect(item, &QAction::triggered, this, [this, item, i] {
      // highlighter_ must be set before ViewModeChosen, because TryText reads it for the syntax
      // format.
      highlighter_ = i;
      SynEdit1->SetHighlighter(fHighlighters.at(i));
      ViewModeChosen(item, TPreviewFormat::syntax);
    });
  }
  act_viewas->setMenu(popupMenu1_);
  connect(act_viewas, &QAction::triggered, this, [this] { popupMenu1_->popup(QCursor::pos()); });
  // The popup is enabled and disabled together with act_viewas.
  connect(act_viewas, &QAction::changed, this, [this] { popupMenu1_->setEnabled(act_viewas->isEnabled()); });
  popupMenu1_->setEnabled(false);
}

// The click checked the item already; the mark goes back until the viewer has shown the data.
void Tformpreview::ViewModeChosen(QAction* action, TPreviewFormat format) {
  // The previous marks come back: checked_ for modes, shownHighlighter_ for languages. For
  // example, with text shown, choosing Picture on a non-picture file fails and Text stays marked.
  QActionGroup* group = action->actionGroup();
  for (QAction* member : group->actions()) member->setChecked(false);
  if (group == modes_ && checked_ != nullptr) checked_->setChecked(true);
  if (group == languages_) {
    for (QAction* item : languages_->actions()) item->setChecked(item->data().toInt() == shownHighlighter_);
  }
  ActivatePreview(format);
}

void Tformpreview::Check(QAction* item) {
  for (QAction* member : modes_->actions()) member->setChecked(member == item);
  // checked_ is what ViewModeChosen restores after a new choice.
  checked_ = item;
}

void Tformpreview::SetStream(QIODevice* stream, const QString& filename, bool deleted) {
  // A call with the current filename does nothing, even if it comes with another stream.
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
  // A deleted document or media entry larger than kLargeFileThreshold waits on the consent page,
  // because previewing it needs a temporary copy.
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
  // Save and Copy work on the hex selection; only TryHex enables them again.
  act_save->setEnabled(false);
  act_copy->setEnabled(false);
  CancelAttempt();
  if (FStream == nullptr) return;
  const QString extension = preview_text::ExtensionOf(FCurrentFilename);
  WindowsMediaPlayer1->Stop();
  // The previous attempt's temporary copy is removed before any step may make a new one.
  RemoveTempCopy();

  const bool automatic = previewformat == TPreviewFormat::automatic;
  attempt_ = std::make_unique<Attempt>();
  attempt_->format = previewformat;
  attempt_->extension = extension;
  // Steps run in this order: document, media, picture, text, hex. Automatic on ".mp3" gives media,
  // picture, text, hex; an explicit format gives its one step only. Automatic always ends with
  // hex, which TryHex always shows.
  if (previewformat == TPreviewFormat::ole || (automatic && IsDocumentExtension(extension)))
    attempt_->steps.append(Step::document);
  if (previewformat == TPreviewFormat::media || (automatic && IsMediaExtension(extension)))
    attempt_->steps.append(Step::media);
  if (previewformat == TPreviewFormat::picture || automatic) attempt_->steps.append(Step::picture);
  if (previewformat == TPreviewFormat::syntax || automatic) attempt_->steps.append(Step::text);
  if (previewformat == TPreviewFormat::hex || automatic) attempt_->steps.append(Step::hex);
  RunNextStep();
}

void Tformpreview::CancelAttempt() {
  // Raising the generation turns every callback still in flight into a no-op.
  ++generation_;
  attempt_.reset();
  office_.Cancel();
  if (loader_ != nullptr) {
    loader_->Cancel();
    // deleteLater rather than delete, because the loader may be inside one of its own callbacks.
    loader_->deleteLater();
    loader_ = nullptr;
  }
}

// Failures to delete are ignored: the private folder goes at exit.
void Tformpreview::RemoveTempCopy() {
  if (FCurrentTmpFilename.isEmpty()) return;
  QFile::remove(FCurrentTmpFilename);
  FCurrentTmpFilename.clear();
}

void Tformpreview::RunNextStep() {
  // A shown or pending step ends the loop. A pending step comes back here through StepFailed,
  // which resumes at next.
  while (attempt_ && attempt_->next < attempt_->steps.size()) {
    const Step step = attempt_->steps.at(attempt_->next++);
    // Every viewer reads the entry from its first byte.
    FStream->seek(0);
    Outcome outcome = Outcome::failed;
    switch (step) {
      case Step::document: outcome = TryDocument(); break;
      case Step::media: outcome = TryMedia(); break;
      case Step::picture: outcome = TryPicture(); break;
      case Step::text: outcome = TryText(); break;
      case Step::hex: outcome = TryHex(); break;
    }
    if (outcome != Outcome::failed) return;
  }
  // attempt_ is null here after a cancel, or when a step already called Shown.
  if (!attempt_) return;
  attempt_.reset();
  // Reached only when every step failed.
  emit previewFinished(false);
}

void Tformpreview::StepFailed(int generation) {
  // Failures reported for an older generation are ignored.
  if (generation == generation_) RunNextStep();
}

void Tformpreview::Shown(QWidget* page, QAction* item) {
  Check(item);
  pc_preview->setCurrentWidget(page);
  // Dropping the attempt makes any later StepFailed of this generation stop at once in
  // RunNextStep.
  attempt_.reset();
  emit previewFinished(true);
}

StreamLoader* Tformpreview::StartLoader(std::function<bool(const QByteArray&)> sink, std::function<void(bool)> done) {
  // Only one loader reads FStream at a time; a new one cancels the old.
  if (loader_ != nullptr) {
    loader_->Cancel();
    loader_->deleteLater();
  }
  loader_ = new StreamLoader(FStream, std::move(sink), std::move(done), this);
  loader_->Start();
  return loader_;
}

void Tformpreview::LoadBytes(std::function<void(std::shared_ptr<QByteArray>)> then) {
  // Needs a live attempt_; the cached bytes are reused for the attempt's later steps.
  if (attempt_->bytes) {
    then(attempt_->bytes);
    return;
  }
  auto bytes = std::make_shared<QByteArray>();
  // The reserve is the stream size capped at 64 chunks, so a huge entry is not preallocated in
  // full.
  bytes->reserve(static_cast<qsizetype>(std::min<qint64>(FStream->size(), StreamLoader::kChunkSize * 64)));
  const int generation = generation_;
  StartLoader(StreamLoader::IntoBuffer(bytes), [this, generation, bytes, then = std::move(then)](bool ok) {
    if (generation != generation_) return;
    if (ok) attempt_->bytes = bytes;
    then(ok ? bytes : nullptr);
  });
}

// Only one temporary path is tracked, so the previous copy is removed first.
void Tformpreview::CopyToTemp(std::function<void(const QString&)> then) {
  RemoveTempCopy();
  const QString path = tempFiles_.Create(attempt_->extension);
  auto file = std::make_shared<QFile>(path);
  // ExistingOnly makes the open fail unless Create has already made the file. Any failure hands an
  // empty path to then.
  if (path.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
    then({});
    return;
  }
  FCurrentTmpFilename = path;
  const int generation = generation_;
  StartLoader(StreamLoader::IntoFile(file), [this, generation, file, path, then = std::move(then)](bool ok) {
    // The file is closed even for a stale generation, and FCurrentTmpFilename keeps the path for
    // RemoveTempCopy.
    file->close();
    if (generation == generation_) then(ok ? path : QString());
  });
}

Tformpreview::Outcome Tformpreview::TryDocument() {
  const QString& extension = attempt_->extension;
  // Office formats are every document extension except ".pdf". A deleted PDF goes through a
  // temporary copy; an existing one is read into memory.
  const bool office = IsDocumentExtension(extension) && extension != QLatin1String(".pdf");
  // Neither an existing nor a deleted entry has a path this system can open: the volume's paths name
  // places on a volume read below the driver. Documents are read through the stream.
  return office ? TryOffice() : TryPdf(FDeleted);
}

Tformpreview::Outcome Tformpreview::TryPdf(bool fromTempCopy) {
  const int generation = generation_;
  // Parses on a worker thread and passes the result, null or not, to ShowPdf.
  const auto open = [this, generation](std::function<std::shared_ptr<PdfDocument>()> load) {
    RunWorker<std::shared_ptr<PdfDocument>>(
        this, &generation_, std::move(load),
        [this, generation](const std::shared_ptr<PdfDocument>& document) { ShowPdf(generation, document); });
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
  return Outcome::pending;
}

void Tformpreview::ShowPdf(int generation, const std::shared_ptr<PdfDocument>& document) {
  // A null document counts as a failed step, so the next viewer is tried.
  if (!document) return StepFailed(generation);
  pdfView_->SetDocument(document);
  Shown(tb_ole, attempt_->extension == QLatin1String(".pdf") ? mnu_pdf : mnu_ole);
}

// Office files need the suite; without one the step fails before anything is copied.
Tformpreview::Outcome Tformpreview::TryOffice() {
  // With no office program found, the step fails at once, before anything is copied.
  if (OfficeConverter::Program().isEmpty()) return Outcome::failed;
  const int generation = generation_;
  CopyToTemp([this, generation](const QString& path) {
    if (path.isEmpty()) return StepFailed(generation);
    // The converted PDF goes into an "office" folder inside the temporary folder; an empty result
    // path means the conversion failed.
    office_.Convert(path, tempFiles_.Folder() + QStringLiteral("/office"), [this, generation](const QString& pdf) {
      if (pdf.isEmpty() || generation != generation_) return StepFailed(generation);
      RunWorker<std::shared_ptr<PdfDocument>>(
          this, &generation_,
          [pdf] {
            QFile file(pdf);
            auto document = file.open(QIODevice::ReadOnly) ? preview_pdf::Load(file.readAll()) : nullptr;
            // The converted PDF is deleted as soon as it is read; only the document stays in
            // memory.
            file.remove();
            return document;
          },
          [this, generation](const std::shared_ptr<PdfDocument>& document) { ShowPdf(generation, document); });
    });
  });
  return Outcome::pending;
}

// The player takes a file: the entry is copied first, as it has no path here.
Tformpreview::Outcome Tformpreview::TryMedia() {
  const int generation = generation_;
  CopyToTemp([this, generation](const QString& path) {
    if (path.isEmpty()) return StepFailed(generation);
    WindowsMediaPlayer1->Probe(path, [this, generation](bool ok) {
      // A probe from an older attempt is dropped here, before it can fail or show.
      if (generation != generation_) return;
      if (!ok) return StepFailed(generation);
      Shown(tb_media, mnu_media);
    });
  });
  return Outcome::pending;
}

Tformpreview::Outcome Tformpreview::TryPicture() {
  // The extension is tried first; only when it names no format is the content sniffed.
  QByteArray format = preview_picture::FormatForExtension(attempt_->extension);
  if (format.isEmpty()) format = preview_picture::FormatFromContent(FStream);
  if (format.isEmpty()) return Outcome::failed;
  const int generation = generation_;
  LoadBytes([this, generation, format](const std::shared_ptr<QByteArray>& bytes) {
    if (!bytes) return StepFailed(generation);
    RunWorker<QImage>(
        this, &generation_, [bytes, format] { return preview_picture::Decode(*bytes, format); },
        [this, generation](const QImage& picture) {
          // A null image means the data did not decode, so the next step is tried.
          if (picture.isNull()) return StepFailed(generation);
          img32->SetPicture(picture);
          Shown(tb_image, mnu_picture);
        });
  });
  return Outcome::pending;
}

// The page shows at once; the text follows chunk by chunk.
Tformpreview::Outcome Tformpreview::TryText() {
  // An explicit syntax choice uses the chosen language; automatic picks one by extension, and -1
  // fails the step.
  const int index = attempt_->format == TPreviewFormat::syntax
                        ? highlighter_
                        : preview_text::HighlighterForExtension(fHighlighters, attempt_->extension);
  if (index < 0) return Outcome::failed;
  highlighter_ = index;
  shownHighlighter_ = index;
  for (QAction* item : languages_->actions()) item->setChecked(item->data().toInt() == index);
  SynEdit1->SetHighlighter(fHighlighters.at(index));
  SynEdit1->ClearText();
  // One decoder serves every chunk of this load.
  auto decoder = std::make_shared<TextDecoder>();
  StartLoader(
      [this, decoder](const QByteArray& chunk) {
        SynEdit1->AppendText(decoder->Decode(chunk));
        return true;
      },
      [](bool) {});
  // The step counts as shown before loading ends, so previewFinished(true) comes while text is
  // still arriving.
  Shown(tb_synedit, mnu_text->menuAction());
  return Outcome::shown;
}

Tformpreview::Outcome Tformpreview::TryHex() {
  HexEditor1->SetStream(FStream);
  Shown(tb_hex, mnu_hex);
  // Enabled after Shown; these act on the hex editor's selection.
  act_save->setEnabled(true);
  act_copy->setEnabled(true);
  return Outcome::shown;
}

void Tformpreview::Save() {
  QFileDialog dialog(this, tr("Save"));
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(QString());
  // A cancelled dialog or an empty selection saves nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString error;
  if (!HexEditor1->SaveSelection(dialog.selectedFiles().constFirst(), &error))
    QMessageBox::warning(this, tr("Save"), error);
}

void Tformpreview::Copy() {
  QString error;
  // Errors from the hex editor are shown, not thrown.
  if (!HexEditor1->CopyToClipBoard(&error)) QMessageBox::warning(this, tr("Copy"), error);
}
