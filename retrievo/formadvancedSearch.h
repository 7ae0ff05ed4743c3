// "New Search": the filters of a search (folder, masks, deleted state, quality, attributes, date and size
// ranges), edited on the main window's options record.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <functional>
#include <optional>

#include "fsengine/filesystemDllLoader.h"
#include "size_field.h"
#include "vl_BorderlessForm.h"

// The folder the "Browse..." chooser returned.
struct ChosenFolder {
  QString path;
  int64_t id = -2;
  int64_t idEx = -2;
  bool hasEntry = false;
  bool inDustbin = false;           // the recycle bin or one of its folders
  const void* dustEntry = nullptr;  // a recycled folder's entry list; nullptr for the whole bin
};
// Runs the folder chooser; nothing when it was cancelled.
using FolderChooser = std::function<std::optional<ChosenFolder>(QWidget* parent)>;

class TformAdvancedSearch : public VelintoHelpDialog {
  Q_OBJECT
 public:
  // options: the record being edited; mask: the text strWildMask points at. dustEntry and inDustbin
  // describe where the search starts (a recycle-bin folder, or the whole bin when dustEntry is nullptr).
  TformAdvancedSearch(_EnumOptions* options, const QString& mask, const void* dustEntry, bool inDustbin,
                      bool showFilterGroup, QWidget* parent = nullptr);

  void SetFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
  // Where "Add Filetypes..." finds the catalogue, and in which language.
  void SetCatalogue(const QString& dataFolder, const QString& languageCode);
  // The scanned volume's size in bytes: the largest size the size fields take (0: no limit).
  void SetVolumeSize(qint64 bytes) { volumeSize_ = bytes; }

  // After OK: the mask text to point strWildMask at, and where the search runs.
  [[nodiscard]] const QString& MaskText() const { return maskText_; }
  [[nodiscard]] bool InDustbin() const { return inDustbin_; }

  const void* FDustEntry;
  _EnumOptions* FCurrentEnumOptions;

  QLineEdit* ed_searchfolder;
  QLineEdit* ed_wildmask;
  QCheckBox* cb_recursefolders;
  QComboBox* cb_filter;
  QSlider* sl_quality;
  QLabel* lb_minquality;
  QCheckBox* cb_checkdate;
  QComboBox* cb_searchdatetype;
  QDateEdit* datefrom;
  QDateEdit* dateto;
  QCheckBox* cb_checksize;
  QComboBox* cb_searchsizetype;
  SizeField* ed_sizefrom;
  SizeField* ed_sizeto;
  QLabel* lb_sizeerror;
  QCheckBox* cb_flagreadonly;
  QCheckBox* cb_flagsystem;
  QCheckBox* cb_flagcompressed;
  QCheckBox* cb_flagdir;
  QCheckBox* cb_flaghidden;
  QCheckBox* cb_flagarchiv;
  QCheckBox* cb_flagencrypted;
  QCheckBox* cb_flagsparse;

  void btn_browseClick();
  void btn_AddMaskClick();
  // OK: takes the fields over into the options; an invalid mask is reported and ends with Cancel.
  void accept() override;

  // A day as a local wall-clock FILETIME: its first or its last 100-ns tick.
  [[nodiscard]] static int64_t DayStart(const QDate& day);
  [[nodiscard]] static int64_t DayEnd(const QDate& day);
  [[nodiscard]] static QDate DayOf(int64_t fileTime);

 private:
  QWidget* CreateFolderGroup();
  QGroupBox* CreateFilterGroup();
  QGroupBox* CreateAttributeGroup();
  QGroupBox* CreateDateSizeGroup();
  void FillFields(const QString& mask);
  void ReadFields();
  // Why the size range cannot be searched (empty when it can).
  [[nodiscard]] QString SizeRangeProblem() const;
  [[nodiscard]] std::vector<std::pair<QCheckBox*, int>> AttributeBoxes() const;

  FolderChooser chooseFolder_;
  QString dataFolder_;
  QString languageCode_;
  QString maskText_;
  bool inDustbin_;
  qint64 volumeSize_ = 0;
};
