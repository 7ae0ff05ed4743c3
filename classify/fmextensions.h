// "Filter by Filetype": the file-type catalogue as a checkable list grouped by category; the checked
// types become a name mask for the search window.
#pragma once

#include <QTreeWidget>
#include <memory>

#include "filetypeclassifier.h"
#include "vl_BorderlessForm.h"

class TfrmExtensionForm : public VelintoHelpDialog {
  Q_OBJECT
 public:
  // Loads dataFolder + "fileextensions.xml" in the language languageCode; a catalogue that cannot be
  // read is reported and the list stays empty.
  TfrmExtensionForm(const QString& dataFolder, const QString& languageCode, QWidget* parent = nullptr);
  ~TfrmExtensionForm() override;

  QTreeWidget* List() const { return lv_ext; }
  // "*.ext;" for every extension of the checked types, group after group, in display order.
  [[nodiscard]] QString CheckedMask() const;

 private:
  void FormCreate(const QString& dataFolder, const QString& languageCode);

  std::unique_ptr<classify::TFileTypeCategories> FCat;
  QTreeWidget* lv_ext;
};

// Shows the window modally; the mask of the checked types after OK, otherwise an empty text.
QString SelectFileTypeMask(const QString& dataFolder, const QString& languageCode, QWidget* parent = nullptr);
