// "Recovery Settings": asked before a folder that still has existing files is recovered, whether it
// is recovered whole or only its deleted part.
#pragma once

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "vl_BorderlessForm.h"

class TformRecycleOptions : public TVelintoBorderlessForm {
  Q_OBJECT
 public:
  enum ModalResult { mrCancel = 0, mrOk = 1 };

  explicit TformRecycleOptions(QWidget* parent = nullptr);

  // Shows the window modally, centred on owner, with rb_all checked when all is true; on "OK" all
  // becomes rb_all's state. Returns the modal result.
  int Execute(QWidget* owner, const QString& path, bool& all);

  QRadioButton* rb_all = nullptr;
  QRadioButton* rb_deleted = nullptr;
  QPushButton* btn_ok = nullptr;
  QPushButton* btn_cancel = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Finish(int result);

  QLabel* lb_path;
  QEventLoop loop_;
  int modalResult_ = mrCancel;
};
