// The progress window of a recovery: the current file, its folder and size, a bar for the current entry
// and one over all selected items, and "Cancel". It is created once and shown for every recovery.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "vl_BorderlessForm.h"

class TfrmRecoverStatus : public TVelintoBorderlessForm {
  Q_OBJECT
 public:
  explicit TfrmRecoverStatus(QWidget* parent = nullptr);

  // Each text and the bar change only when they differ, and are painted at once.
  void UpdateStatus(const QString& file, const QString& folder, int progress, const QString& size);
  // Resets the window and shows it beside the running program (not modal).
  void FormShow();

  QProgressBar* ProgressBar1 = nullptr;
  QProgressBar* pg_total = nullptr;
  QPushButton* btn_cancel = nullptr;
  // Set by "Cancel" and the close button; the window does not close itself.
  bool FCancel = false;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  static void SetText(QLabel* label, const QString& text);

  QLabel* lb_file;
  QLabel* lb_folder;
  QLabel* lb_size;
};
