/*
 * A modal search dialog that edits an _EnumOptions struct in place; the dialog does not own it.
 * The constructor builds the widget groups and then FillFields copies the options into them.
 * accept checks the mask and the size range, then ReadFields writes the widgets back. Browse
 * writes the chosen folder's IDs into the options at once. Dates are held in the options as day
 * boundaries counted in ticks from kFileTimeEpochDay. Each attribute is a tri-state box, where
 * partly checked means the attribute is not tested.
 */
#include "formadvancedSearch.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "fmextensions.h"
#include "fsengine/name_mask.h"
#include "size_text.h"

namespace {

// 86,400 seconds times 10,000,000: one tick is 100 nanoseconds.
constexpr int64_t kTicksPerDay = 864'000'000'000;
// The Julian day number of tick 0; every date conversion below subtracts or adds it.
const qint64 kFileTimeEpochDay = QDate(1601, 1, 1).toJulianDay();

QCheckBox* TriStateBox(const QString& name, const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  // The third, partly checked state means "either": neither flag mask gets the bit.
  box->setTristate(true);
  return box;
}

}  // namespace

TformAdvancedSearch::TformAdvancedSearch(_EnumOptions* options, const QString& mask, const void* dustEntry,
                                         bool inDustbin, bool showFilterGroup, QWidget* parent)
    : VelintoHelpDialog(parent), FDustEntry(dustEntry), FCurrentEnumOptions(options), inDustbin_(inDustbin) {
  setObjectName(QStringLiteral("formAdvancedSearch"));
  setWindowTitle(tr("New Search"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateFolderGroup());
  QGroupBox* filter = CreateFilterGroup();
  // The group is built even when hidden, so FillFields and ReadFields still read its combo and
  // slider, and eEnumType still comes from the hidden combo.
  filter->setVisible(showFilterGroup);
  layout->addWidget(filter);
  auto* row = new QHBoxLayout;
  row->addWidget(CreateAttributeGroup());
  row->addWidget(CreateDateSizeGroup(), 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btn_ok"));
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btn_cancel"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TformAdvancedSearch::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addStretch(1);
  layout->addWidget(buttons);
  // Last, because FillFields touches every widget built above.
  FillFields(mask);
}

QWidget* TformAdvancedSearch::CreateFolderGroup() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  ed_searchfolder = new QLineEdit(panel);
  ed_searchfolder->setObjectName(QStringLiteral("ed_searchfolder"));
  // Filled by "Browse..." only: it looks like the read-only field it is.
  ed_searchfolder->setReadOnly(true);
  QPalette readOnly = ed_searchfolder->palette();
  readOnly.setColor(QPalette::Base, palette().color(QPalette::Window));
  ed_searchfolder->setPalette(readOnly);
  auto* browse = new QPushButton(tr("Browse..."), panel);
  browse->setObjectName(QStringLiteral("btn_browse"));
  connect(browse, &QPushButton::clicked, this, &TformAdvancedSearch::btn_browseClick);
  ed_wildmask = new QLineEdit(panel);
  ed_wildmask->setObjectName(QStringLiteral("ed_wildmask"));
  auto* addMask = new QPushButton(tr("Add Filetypes..."), panel);
  addMask->setObjectName(QStringLiteral("btn_AddMask"));
  connect(addMask, &QPushButton::clicked, this, &TformAdvancedSearch::btn_AddMaskClick);
  cb_recursefolders = new QCheckBox(tr("Search in subfolders"), panel);
  cb_recursefolders->setObjectName(QStringLiteral("cb_recursefolders"));
  grid->addWidget(new QLabel(tr("Search in Folder:"), panel), 0, 0);
  grid->addWidget(ed_searchfolder, 0, 1);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(new QLabel(tr("Mask:"), panel), 1, 0);
  grid->addWidget(ed_wildmask, 1, 1);
  grid->addWidget(addMask, 1, 2);
  grid->addWidget(cb_recursefolders, 2, 1);
  return panel;
}

QGroupBox* TformAdvancedSearch::CreateFilterGroup() {
  auto* group = new QGroupBox(tr("Deleted Files / Quality"), this);
  group->setObjectName(QStringLiteral("gb_filter"));
  auto* grid = new QGridLayout(group);
  cb_filter = new QComboBox(group);
  cb_filter->setObjectName(QStringLiteral("cb_filter"));
  cb_filter->addItems({tr("Search all Files"), tr("Search deleted Files only"), tr("Search not deleted Files only")});
  sl_quality = new QSlider(Qt::Horizontal, group);
  sl_quality->setObjectName(QStringLiteral("sl_quality"));
  sl_quality->setRange(0, 100);
  lb_minquality = new QLabel(group);
  lb_minquality->setObjectName(QStringLiteral("lb_minquality"));
  // Sized for the widest text, so the slider does not jump as the number grows.
  lb_minquality->setMinimumWidth(lb_minquality->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
  connect(sl_quality, &QSlider::valueChanged, this,
          [this](int value) { lb_minquality->setText(QStringLiteral("%1 %").arg(value)); });
  grid->addWidget(cb_filter, 0, 0, 1, 3);
  grid->addWidget(new QLabel(tr("Min. Quality:"), group), 1, 0);
  grid->addWidget(sl_quality, 1, 1);
  grid->addWidget(lb_minquality, 1, 2);
  return group;
}

QGroupBox* TformAdvancedSearch::CreateAttributeGroup() {
  auto* group = new QGroupBox(tr("Attributes"), this);
  auto* column = new QVBoxLayout(group);
  cb_flagreadonly = TriStateBox(QStringLiteral("cb_flagreadonly"), tr("Read-only"), group);
  cb_flagsystem = TriStateBox(QStringLiteral("cb_flagsystem"), tr("System"), group);
  cb_flagcompressed = TriStateBox(QStringLiteral("cb_flagcompressed"), tr("Compressed"), group);
  cb_flagdir = TriStateBox(QStringLiteral("cb_flagdir"), tr("Directory"), group);
  cb_flaghidden = TriStateBox(QStringLiteral("cb_flaghidden"), tr("Hidden"), group);
  cb_flagarchiv = TriStateBox(QStringLiteral("cb_flagarchiv"), tr("Archive"), group);
  cb_flagencrypted = TriStateBox(QStringLiteral("cb_flagencrypted"), tr("Encrypted"), group);
  cb_flagsparse = TriStateBox(QStringLiteral("cb_flagsparse"), tr("Sparse"), group);
  // AttributeBoxes reads the members, so it runs only after all eight boxes exist; its order is
  // the order on screen.
  for (const auto& [box, flag] : AttributeBoxes()) column->addWidget(box);
  return group;
}

QGroupBox* TformAdvancedSearch::CreateDateSizeGroup() {
  auto* group = new QGroupBox(tr("Date and Size"), this);
  auto* grid = new QGridLayout(group);
  cb_checkdate = new QCheckBox(group);
  cb_checkdate->setObjectName(QStringLiteral("cb_checkdate"));
  cb_searchdatetype = new QComboBox(group);
  cb_searchdatetype->setObjectName(QStringLiteral("cb_searchdatetype"));
  cb_searchdatetype->addItems({tr("Creation Date"), tr("Modified Date"), tr("Last Access Date")});
  datefrom = new QDateEdit(QDate::currentDate(), group);
  datefrom->setObjectName(QStringLiteral("datefrom"));
  dateto = new QDateEdit(QDate::currentDate(), group);
  dateto->setObjectName(QStringLiteral("dateto"));
  for (QDateEdit* date : {datefrom, dateto}) date->setCalendarPopup(true);
  cb_checksize = new QCheckBox(group);
  cb_checksize->setObjectName(QStringLiteral("cb_checksize"));
  cb_searchsizetype = new QComboBox(group);
  cb_searchsizetype->setObjectName(QStringLiteral("cb_searchsizetype"));
  cb_searchsizetype->addItems({tr("Size (Byte)"), tr("Size (KB)"), tr("Size (MB)"), tr("Size (GB)"), tr("Size (TB)")});
  ed_sizefrom = new SizeField(group);
  ed_sizefrom->setObjectName(QStringLiteral("ed_sizefrom"));
  ed_sizeto = new SizeField(group);
  ed_sizeto->setObjectName(QStringLiteral("ed_sizeto"));
  lb_sizeerror = new QLabel(group);
  lb_sizeerror->setObjectName(QStringLiteral("lb_sizeerror"));
  lb_sizeerror->setWordWrap(true);
  lb_sizeerror->setStyleSheet(QStringLiteral("color: #c00000;"));
  // Stays hidden until accept finds a size problem.
  lb_sizeerror->hide();
  // A range row: its check box, the kind list, "from", the lower field, "to", the upper field; the
  // fields are usable only while the box is checked.
  const auto addRange = [this, grid, group](int row, QCheckBox* box, QComboBox* kind, QWidget* from, QWidget* to) {
    grid->addWidget(box, row, 0);
    grid->addWidget(kind, row, 1, 1, 4);
    grid->addWidget(new QLabel(tr("from"), group), row + 1, 1);
    grid->addWidget(from, row + 1, 2);
    grid->addWidget(new QLabel(tr("to"), group), row + 1, 3);
    grid->addWidget(to, row + 1, 4);
    const auto enable = [kind, from, to](bool on) {
      for (QWidget* field : {static_cast<QWidget*>(kind), from, to}) field->setEnabled(on);
    };
    connect(box, &QCheckBox::toggled, this, enable);
    // Starts disabled to match the unchecked box. When FillFields later checks the box, toggled
    // fires and the fields are enabled.
    enable(false);
  };
  addRange(0, cb_checkdate, cb_searchdatetype, datefrom, dateto);
  // Dates take rows 0 to 1 and sizes rows 2 to 3; the size error sits below on row 4.
  addRange(2, cb_checksize, cb_searchsizetype, ed_sizefrom, ed_sizeto);
  grid->addWidget(lb_sizeerror, 4, 1, 1, 4);
  grid->setRowStretch(5, 1);
  return group;
}

// Pairs each box with its flag's bit number; FillFields, ReadFields and the layout all walk this
// one list, so they stay in step.
std::vector<std::pair<QCheckBox*, int>> TformAdvancedSearch::AttributeBoxes() const {
  return {{cb_flagreadonly, ff_readonly},   {cb_flagsystem, ff_system}, {cb_flagcompressed, ff_compressed},
          {cb_flagdir, ff_directory},       {cb_flaghidden, ff_hidden}, {cb_flagarchiv, ff_archiv},
          {cb_flagencrypted, ff_encrypted}, {cb_flagsparse, ff_sparse}};
}

void TformAdvancedSearch::SetCatalogue(const QString& dataFolder, const QString& languageCode) {
  dataFolder_ = dataFolder;
  languageCode_ = languageCode;
}

int64_t TformAdvancedSearch::DayStart(const QDate& day) {
  // The first tick of the day: the day after the epoch day gives 1 × 864,000,000,000.
  return (day.toJulianDay() - kFileTimeEpochDay) * kTicksPerDay;
}

int64_t TformAdvancedSearch::DayEnd(const QDate& day) {
  // The last tick of the same day, so a range that ends on a day includes all of that day.
  return DayStart(day) + kTicksPerDay - 1;
}

QDate TformAdvancedSearch::DayOf(int64_t fileTime) {
  // Any tick within a day, such as DayStart or DayEnd of it, maps back to that day.
  return QDate::fromJulianDay(kFileTimeEpochDay + fileTime / kTicksPerDay);
}

void TformAdvancedSearch::FillFields(const QString& mask) {
  const _EnumOptions& options = *FCurrentEnumOptions;
  ed_searchfolder->setText(options.strParentFolderPath != nullptr ? QString::fromUtf16(options.strParentFolderPath)
                                                                  : QString());
  cb_recursefolders->setChecked(options.bRecurseFolders != 0);
  ed_wildmask->setText(mask);
  const bool deleted = (options.eEnumType & FSE_SET_BIT(et_deleted)) != 0;
  const bool existing = (options.eEnumType & FSE_SET_BIT(et_nondeleted)) != 0;
  // Both bits set or neither gives index 0, "Search all Files".
  cb_filter->setCurrentIndex(deleted && !existing ? 1 : existing && !deleted ? 2 : 0);
  // A positive start means the date filter is on; ReadFields writes -1 when it is off, so a stored
  // start of 0 also reads as off.
  if (options.lDateFrom > 0) {
    cb_checkdate->setChecked(true);
    // The stored kind is clamped to dt_created..dt_lastread before it is used as the combo index.
    cb_searchdatetype->setCurrentIndex(std::clamp<int>(options.eDateType, dt_created, dt_lastread));
    datefrom->setDate(DayOf(options.lDateFrom));
    // A negative end is shown as the epoch day.
    dateto->setDate(DayOf(std::max<int64_t>(+options.lDateTo, 0)));
  }
  if (options.lSizeFrom > 0) {
    cb_checksize->setChecked(true);
    const int unit = std::clamp<int>(options.eSizeType, st_byte, st_tb);
    cb_searchsizetype->setCurrentIndex(unit);
    // Integer division: sizes are shown in the stored unit, with any remainder dropped.
    ed_sizefrom->setValue(options.lSizeFrom / SizeUnitFactor(unit));
    ed_sizeto->setValue(options.lSizeTo / SizeUnitFactor(unit));
  }
  // The unary plus promotes the field to int, so all three arguments of std::clamp have the same
  // type.
  sl_quality->setValue(std::clamp(+options.wMinQuality, 0, 100));
  lb_minquality->setText(QStringLiteral("%1 %").arg(sl_quality->value()));
  for (const auto& [box, flag] : AttributeBoxes()) {
    const uint8_t bit = FSE_SET_BIT(flag);
    // A flag that is not checked shows as partly checked; a checked flag shows checked when it is
    // required set and unchecked when it is required clear.
    box->setCheckState((options.eCheckFlags & bit) == 0  ? Qt::PartiallyChecked
                       : (options.eFileFlags & bit) != 0 ? Qt::Checked
                                                         : Qt::Unchecked);
  }
}

void TformAdvancedSearch::btn_browseClick() {
  // Without a folder chooser the button does nothing.
  if (!chooseFolder_) return;
  const std::optional<ChosenFolder> chosen = chooseFolder_(this);
  if (!chosen) return;
  ed_searchfolder->setText(chosen->path);
  FDustEntry = chosen->dustEntry;
  inDustbin_ = chosen->inDustbin;
  // The IDs go straight into the options, before OK and whether or not the dialog is later
  // cancelled.
  FCurrentEnumOptions->lParentFolderID = chosen->id;
  FCurrentEnumOptions->lParentFolderIDEx = chosen->idEx;
  // A chosen folder without an entry switches the filter to "deleted files only".
  if (!chosen->hasEntry) cb_filter->setCurrentIndex(1);
}

void TformAdvancedSearch::btn_AddMaskClick() {
  const QString mask = SelectFileTypeMask(dataFolder_, languageCode_, this);
  if (!mask.isEmpty()) ed_wildmask->setText(mask);
}

void TformAdvancedSearch::accept() {
  QString mask = ed_wildmask->text();
  // An empty mask searches for all names.
  if (mask.isEmpty()) mask = QStringLiteral("*");
  if (!fse::NameMask::Compile(mask.toStdU16String())) {
    QMessageBox::critical(this, windowTitle(), tr("This mask is invalid."));
    // An invalid mask closes the dialog as cancelled; a bad size range, below, keeps it open.
    reject();
    return;
  }
  // A size range that cannot find anything keeps the window open and says why.
  const QString sizeProblem = SizeRangeProblem();
  lb_sizeerror->setText(sizeProblem);
  lb_sizeerror->setVisible(!sizeProblem.isEmpty());
  if (!sizeProblem.isEmpty()) {
    ed_sizeto->setFocus();
    return;
  }
  // The mask is kept only once it has compiled; ReadFields does not write it into the options.
  maskText_ = mask;
  ReadFields();
  QDialog::accept();
}

QString TformAdvancedSearch::SizeRangeProblem() const {
  // With the size filter off there is nothing to check.
  if (!cb_checksize->isChecked()) return {};
  const int unit = cb_searchsizetype->currentIndex();
  const std::optional<qint64> from = SizeInBytes(ed_sizefrom->value(), unit);
  const std::optional<qint64> to = SizeInBytes(ed_sizeto->value(), unit);
  // Either end may have no byte value. With a known volume size, an end above it is also too
  // large: asking for 600 GB on a 500 GB volume names the volume's size.
  const bool tooLarge = !from || !to || (volumeSize_ > 0 && std::max(*from, *to) > volumeSize_);
  if (tooLarge) {
    if (volumeSize_ <= 0) return tr("This size is too large.");
    return tr("Sizes go up to the size of the volume (%1).").arg(SizeText(volumeSize_));
  }
  // From 10 to 5 in any one unit is refused here.
  if (*from > *to) return tr("The size range runs backwards: \"from\" is larger than \"to\".");
  return {};
}

void TformAdvancedSearch::ReadFields() {
  _EnumOptions& options = *FCurrentEnumOptions;
  const uint8_t valid = FSE_SET_BIT(et_musthavevalidfilename);
  const uint8_t deleted = FSE_SET_BIT(et_deleted);
  const uint8_t existing = FSE_SET_BIT(et_nondeleted);
  // Combo index 0 asks for deleted and existing entries, 1 for deleted only, 2 for existing only;
  // each of them also requires a valid file name.
  const uint8_t kinds[] = {static_cast<uint8_t>(valid | deleted | existing), static_cast<uint8_t>(valid | deleted),
                           static_cast<uint8_t>(valid | existing)};
  // The clamp keeps an index of -1 (no current item) inside the table.
  options.eEnumType = kinds[std::clamp(cb_filter->currentIndex(), 0, 2)];
  options.bRecurseFolders = cb_recursefolders->isChecked() ? 1 : 0;
  options.wMinQuality = sl_quality->value();
  options.eCheckFlags = 0;
  options.eFileFlags = 0;
  for (const auto& [box, flag] : AttributeBoxes()) {
    // A partly checked box leaves its bit clear in both masks, so the attribute is not tested.
    if (box->checkState() == Qt::PartiallyChecked) continue;
    options.eCheckFlags |= FSE_SET_BIT(flag);
    if (box->checkState() == Qt::Checked) options.eFileFlags |= FSE_SET_BIT(flag);
  }
  if (cb_checkdate->isChecked()) {
    options.eDateType = static_cast<uint8_t>(cb_searchdatetype->currentIndex());
    options.lDateFrom = DayStart(datefrom->date());
    options.lDateTo = DayEnd(dateto->date());
  } else {
    // -1 marks the date filter off; FillFields treats any value that is not positive as off.
    options.lDateFrom = options.lDateTo = -1;
  }
  if (cb_checksize->isChecked()) {
    options.eSizeType = static_cast<uint8_t>(cb_searchsizetype->currentIndex());
    // accept has already refused a checked range with an end that has no byte value, so -1 is only
    // a fallback here.
    options.lSizeFrom = SizeInBytes(ed_sizefrom->value(), options.eSizeType).value_or(-1);
    options.lSizeTo = SizeInBytes(ed_sizeto->value(), options.eSizeType).value_or(-1);
  } else {
    options.lSizeFrom = options.lSizeTo = -1;
  }
}
