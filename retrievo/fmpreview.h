// The preview window: shows the selected entry as a document, a media file, a picture, syntax-coloured
// text or hex, trying the viewers in that order. It docks into the main window's preview pane; its
// Save and Copy actions and its view-mode menu sit in the main window's ribbon.
//
// Nothing here blocks the window: the entry's bytes are read on this thread in bounded chunks driven
// by the event loop (the volume's streams are not safe to read from another thread while the window
// reads the same volume), and pictures and PDF pages are decoded from those copied bytes on a worker
// thread. A new selection or a new view mode replaces whatever is still in progress.
#pragma once

#include <QActionGroup>
#include <QMenu>
#include <QStackedWidget>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

#include "preview_office.h"
#include "preview_tempfile.h"
#include "preview_text.h"

class QIODevice;
class QLabel;
class THexEditor;
class PreviewMediaView;
class PreviewPdfView;
class PreviewPictureView;
class StreamLoader;
struct PdfDocument;

// The view modes; "auto" is a keyword here, so the first is named automatic.
enum class TPreviewFormat { automatic = 0, ole = 1, office = 2, pdf = 3, hex = 4, picture = 5, media = 6, syntax = 7 };

class Tformpreview : public QWidget {
  Q_OBJECT
 public:
  // Deleted documents and media larger than this wait for "Enable Preview".
  static constexpr qint64 kLargeFileThreshold = 3145728;

  explicit Tformpreview(QWidget* parent = nullptr);
  ~Tformpreview() override;

  // The selected entry's stream (not owned; nullptr: nothing selected), its full path and whether it is
  // deleted. The same full path again changes nothing, even with another stream object.
  void SetStream(QIODevice* stream, const QString& filename, bool deleted);
  void ActivatePreview(TPreviewFormat previewformat);

  [[nodiscard]] static bool IsDocumentExtension(const QString& extension);
  [[nodiscard]] static bool IsMediaExtension(const QString& extension);

  [[nodiscard]] QIODevice* Stream() const { return FStream; }
  [[nodiscard]] QString CurrentFilename() const { return FCurrentFilename; }
  [[nodiscard]] bool Deleted() const { return FDeleted; }
  [[nodiscard]] QString CurrentTmpFilename() const { return FCurrentTmpFilename; }
  // A viewer is still being tried (its bytes read or decoded).
  [[nodiscard]] bool Busy() const { return attempt_ != nullptr; }
  [[nodiscard]] const QVector<Highlighter>& Highlighters() const { return fHighlighters; }
  [[nodiscard]] int CurrentHighlighter() const { return highlighter_; }

  QStackedWidget* Pages() const { return pc_preview; }
  QMenu* PopupMenu1() const { return popupMenu1_; }
  QMenu* TextMenu() const { return mnu_text; }
  QAction* SaveAction() const { return act_save; }
  QAction* CopyAction() const { return act_copy; }
  QAction* ViewAsAction() const { return act_viewas; }
  THexEditor* HexEditor() const { return HexEditor1; }
  PreviewTextView* TextView() const { return SynEdit1; }
  PreviewPictureView* PictureView() const { return img32; }
  PreviewPdfView* PdfView() const { return pdfView_; }
  PreviewMediaView* MediaView() const { return WindowsMediaPlayer1; }

 signals:
  // The viewers were tried to the end: shown is false when every one asked for failed.
  void previewFinished(bool shown);

 private:
  enum class Step { document, media, picture, text, hex };
  enum class Outcome { failed, pending, shown };
  struct Attempt;

  void CreatePages();
  void CreateActions();
  void CreateMenu();
  QWidget* CreateLargePage();
  void ViewModeChosen(QAction* action, TPreviewFormat format);

  void CancelAttempt();
  void RemoveTempCopy();
  void RunNextStep();
  void StepFailed(int generation);
  void Shown(QWidget* page, QAction* item);
  Outcome TryDocument();
  Outcome TryPdf(bool fromTempCopy);
  Outcome TryOffice();
  Outcome TryMedia();
  Outcome TryPicture();
  Outcome TryText();
  Outcome TryHex();
  void ShowPdf(int generation, const std::shared_ptr<PdfDocument>& document);
  // The whole stream in memory, read once per attempt; nullptr when it cannot be read.
  void LoadBytes(std::function<void(std::shared_ptr<QByteArray>)> then);
  // The whole stream in a new temporary copy; an empty path when it cannot be made.
  void CopyToTemp(std::function<void(const QString& path)> then);
  StreamLoader* StartLoader(std::function<bool(const QByteArray&)> sink, std::function<void(bool ok)> done);
  void Check(QAction* item);
  void Save();
  void Copy();

  QVector<Highlighter> fHighlighters;
  QIODevice* FStream = nullptr;
  QString FCurrentTmpFilename;
  QString FCurrentFilename;
  bool FDeleted = false;
  int highlighter_ = -1;
  int shownHighlighter_ = -1;  // the language checked in the "Text" submenu

  PreviewTempFiles tempFiles_;
  OfficeConverter office_;
  std::unique_ptr<Attempt> attempt_;
  int generation_ = 0;
  StreamLoader* loader_ = nullptr;
  QAction* checked_ = nullptr;

  QStackedWidget* pc_preview = nullptr;
  QWidget* tb_hex = nullptr;
  QWidget* tb_synedit = nullptr;
  QWidget* tb_image = nullptr;
  QWidget* tb_ole = nullptr;
  QWidget* tb_media = nullptr;
  QWidget* tb_large = nullptr;
  QWidget* tb_nofile = nullptr;
  THexEditor* HexEditor1 = nullptr;
  PreviewTextView* SynEdit1 = nullptr;
  PreviewPictureView* img32 = nullptr;
  PreviewPdfView* pdfView_ = nullptr;
  PreviewMediaView* WindowsMediaPlayer1 = nullptr;

  QMenu* popupMenu1_ = nullptr;
  QActionGroup* modes_ = nullptr;
  QActionGroup* languages_ = nullptr;
  QAction* mnu_auto = nullptr;
  QAction* mnu_hex = nullptr;
  QAction* mnu_ole = nullptr;
  QAction* mnu_pdf = nullptr;
  QAction* mnu_picture = nullptr;
  QAction* mnu_media = nullptr;
  QMenu* mnu_text = nullptr;
  QAction* act_save = nullptr;
  QAction* act_copy = nullptr;
  QAction* act_viewas = nullptr;
};
