// The search window, checked as a user would: opened from a folder, from "All deleted Files" and from
// the recycle bin; each filter changes the results of lv_search on a fixture image.
#include <QAbstractItemModelTester>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "fmextensions.h"
#include "formadvancedSearch.h"
#include "frmFolders.h"
#include "gui_test_support.h"
#include "retrievo_program.h"
#include "support/test_images.h"

namespace {

using EditWindow = std::function<void(TformAdvancedSearch*)>;

// Polls the active modal widget until it has type T. QTest::qWaitFor keeps processing events while
// it waits and gives up after its default timeout of 5000 ms. The result is null when no such
// window came up in that time, so callers must check it before use.
template <typename T>
T* WaitForModal() {
  T* window = nullptr;
  const bool shown = QTest::qWaitFor([&window] {
    window = qobject_cast<T*>(QApplication::activeModalWidget());
    return window != nullptr;
  });
  return shown ? window : nullptr;
}

// Looks the button up by object name among the window's descendants, and does nothing when no
// button of that name exists.
void ClickButton(QWidget* window, const QString& name) {
  auto* button = window->findChild<QPushButton*>(name);
  if (button != nullptr) button->click();
}

// Opens the search window through "New Search", lets edit fill it, and ends it with OK or Cancel.
void RunSearch(TfmMain* main, const EditWindow& edit, bool ok = true) {
  // The edit is queued before the action is triggered. If "New Search" opens the window modally,
  // trigger() does not return until the window closes. The queued call then runs inside the
  // window's own event loop, fills the fields and presses OK or Cancel, which ends that loop.
  QTimer::singleShot(0, main, [edit, ok] {
    auto* form = WaitForModal<TformAdvancedSearch>();
    if (form == nullptr) return;
    edit(form);
    ClickButton(form, ok ? QStringLiteral("btn_ok") : QStringLiteral("btn_cancel"));
  });
  // Returns only after the queued edit has closed the window, so results can be read right after
  // this call.
  main->findChild<QAction*>(QStringLiteral("btn_search"))->trigger();
}

// Reads the window's fields as the next search shows them, and cancels.
template <typename F>
void InspectWindow(TfmMain* main, F inspect) {
  // The lambda keeps only a reference to inspect. It runs inside the modal loop started by
  // RunSearch, before this function returns.
  RunSearch(
      main, [&inspect](TformAdvancedSearch* form) { inspect(form); }, false);
}

// Flattens one level of grouping. Group header rows are left out and only their children count,
// and rows with no item are skipped. The result is sorted, so comparisons do not depend on the
// list's sort order or grouping.
QStringList Names(const FileListModel* list) {
  QStringList names;
  const auto add = [&](const QModelIndex& index) {
    if (PItemData item = list->Item(index)) names.append(QString::fromUtf16(item->strFileName));
  };
  // For example, a top row of one file plus a group of two files gives three names.
  for (int row = 0; row < list->rowCount(); ++row) {
    const QModelIndex top = list->index(row, 0);
    if (!list->IsGroupRow(top)) {
      add(top);
      continue;
    }
    for (int child = 0; child < list->rowCount(top); ++child) add(list->index(child, 0, top));
  }
  names.sort();
  return names;
}

// Same walk as Names, but keeps the items themselves in model order, for checks on flags, sizes
// and times that names cannot show.
std::vector<PItemData> Items(const FileListModel* list) {
  std::vector<PItemData> items;
  for (int row = 0; row < list->rowCount(); ++row) {
    const QModelIndex top = list->index(row, 0);
    if (!list->IsGroupRow(top)) items.push_back(list->Item(top));
    for (int child = 0; child < list->rowCount(top); ++child) items.push_back(list->Item(list->index(child, 0, top)));
  }
  return items;
}

// Only the tristate boxes are touched; the plain checkboxes of the window keep their state.
// Passing a box as except leaves that box as it was.
void SetAttributes(TformAdvancedSearch* form, Qt::CheckState state, QCheckBox* except = nullptr) {
  for (auto* box : form->findChildren<QCheckBox*>()) {
    if (box->isTristate() && box != except) box->setCheckState(state);
  }
}

// The common start of the volume searches: a folder, its subfolders, all files, any attribute.
EditWindow Folder(const EditWindow& more) {
  // The defaults are set first and more runs last, so each caller can override any of them, such
  // as the mask or the recursion.
  return [more](TformAdvancedSearch* form) {
    form->cb_recursefolders->setChecked(true);
    form->cb_filter->setCurrentIndex(0);
    form->sl_quality->setValue(0);
    form->cb_checkdate->setChecked(false);
    form->cb_checksize->setChecked(false);
    SetAttributes(form, Qt::PartiallyChecked);
    form->ed_wildmask->setText(QStringLiteral("*"));
    more(form);
  };
}

}  // namespace

class SearchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void firstSearchCoversAllDeletedFiles();
  void filtersChangeTheResults_data();
  void filtersChangeTheResults();
  void dateRangeCoversWholeDays();
  void invalidMaskSearchesNothing();
  void cancelKeepsThePreviousOptions();
  void addFiletypesFillsTheMask();
  void browseChoosesTheFolder();
  void searchFolderIsReadOnly();
  void sizeFieldsTakeWhatIsTyped();
  void recycleBinSearch();
  void germanWindows();
  void cleanupTestCase();

 private:
  void SelectFolder(const QString& name);
  // Owns the running program. It is replaced when a test starts the program on another image or in
  // another language.
  std::unique_ptr<RetrievoProgram> program_;
  // Points into program_. It must be read again from MainWindow() each time program_ is replaced.
  TfmMain* main_ = nullptr;
};

// QSKIP here skips every test of the class, since all of them need the started and scanned
// program.
void SearchTest::initTestCase() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const auto image = testsupport::FixtureImage("ntfs-basic");
  QVERIFY(image.has_value());
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, QString::fromStdString(image->string()));
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  main_ = program_->MainWindow();
}

// An empty name selects the top-level node of the regular folders itself; any other name is looked
// up below that node. The node is expanded first so its child rows are present in the tree.
void SearchTest::SelectFolder(const QString& name) {
  FolderTreeModel* tree = main_->TreeModel();
  const QModelIndex root = tree->TopLevelIndex(nt_regular);
  main_->FolderTree()->expand(root);
  const QModelIndex folder = name.isEmpty() ? root : guitest::FindRow(tree, root, name);
  QVERIFY2(folder.isValid(), qPrintable(name));
  main_->FolderTree()->setCurrentIndex(folder);
}

void SearchTest::firstSearchCoversAllDeletedFiles() {
  // Checks the search list model's signals and row structure for consistency while the searches of
  // this test fill it.
  QAbstractItemModelTester tester(main_->SearchList()->Model());
  QString folder;
  // Nothing is selected yet, so the first window shows the "All deleted Files" node as its folder.
  InspectWindow(main_, [&folder](TformAdvancedSearch* form) {
    folder = form->ed_searchfolder->text();
    guitest::SaveScreenshot(form, QStringLiteral("search"));
  });
  QCOMPARE(folder, QStringLiteral("All deleted Files"));
  // Cancelled: back on the folder list it was started from.
  QCOMPARE(main_->TabIndex(), 1);

  RunSearch(main_, Folder([](TformAdvancedSearch* form) { form->ed_wildmask->setText(QStringLiteral("*.txt")); }));
  QCOMPARE(main_->TabIndex(), 2);
  const QStringList names = Names(main_->SearchList()->Model());
  // The deleted text files must all be found and the live ones left out, even though the mask
  // matches both.
  for (const char* deleted : {"notes.txt", "letter.txt", "draft.txt", "old-log.txt"}) {
    QVERIFY2(names.contains(QLatin1String(deleted)), qPrintable(names.join(", ")));
  }
  for (const char* live : {"report.txt", "readme.txt", "plan.txt"}) {
    QVERIFY2(!names.contains(QLatin1String(live)), qPrintable(names.join(", ")));
  }
  // The status count comes from the model's ItemCount, not from the names gathered here.
  QCOMPARE(main_->StatusText(0), QStringLiteral("%1 Objects found").arg(main_->SearchList()->Model()->ItemCount()));
}

void SearchTest::filtersChangeTheResults_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<EditWindow>("edit");
  QTest::addColumn<QStringList>("present");
  QTest::addColumn<QStringList>("absent");
  QTest::addColumn<std::function<bool(PItemData)>>("everyItem");
  const auto mask = [](const char* text) {
    return [text](TformAdvancedSearch* form) { form->ed_wildmask->setText(QLatin1String(text)); };
  };
  // An empty function: the test skips its every-item check for rows that pass this.
  const std::function<bool(PItemData)> any;
  // Two masks separated by "; " with a space. The upper-case "*.TXT" still has to match lower-case
  // names, and "*2023*" must find the folder named "2023".
  QTest::newRow("mask list") << "docs" << Folder(mask("*.TXT; *2023*"))
                             << QStringList{"report.txt", "notes.txt", "2023"} << QStringList{"q1"} << any;
  // Without recursion, only files directly in docs may appear. The test expects plan.txt and
  // draft.txt to lie in its subfolders.
  QTest::newRow("no subfolders") << "docs" << Folder([](TformAdvancedSearch* form) {
    form->cb_recursefolders->setChecked(false);
  }) << QStringList{"report.txt", "notes.txt"}
                                 << QStringList{"plan.txt", "draft.txt"} << any;
  // Filter index 1 keeps deleted entries only, and index 2, in the next row, keeps entries that
  // are not deleted; everyItem checks bisDeleted on each result.
  QTest::newRow("deleted only") << "docs"
                                << Folder([](TformAdvancedSearch* form) { form->cb_filter->setCurrentIndex(1); })
                                << QStringList{"notes.txt", "draft.txt"} << QStringList{"report.txt", "plan.txt"}
                                << std::function<bool(PItemData)>([](PItemData item) { return item->bisDeleted != 0; });
  QTest::newRow("not deleted only") << "docs"
                                    << Folder([](TformAdvancedSearch* form) { form->cb_filter->setCurrentIndex(2); })
                                    << QStringList{"report.txt", "plan.txt"} << QStringList{"notes.txt", "draft.txt"}
                                    << std::function<bool(PItemData)>(
                                           [](PItemData item) { return item->bisDeleted == 0; });
  // Small deleted files kept inside their MFT record rate 100, the larger ones at most 99.
  QTest::newRow("quality") << "docs" << Folder([](TformAdvancedSearch* form) {
    form->cb_filter->setCurrentIndex(1);
    form->sl_quality->setValue(100);
  }) << QStringList{"notes.txt"}
                           << QStringList{"letter.txt", "draft.txt"} << any;
  // An empty folder name searches from the root. Checked means directories only and unchecked
  // means no directories, as the bisDirectory checks of these two rows show.
  QTest::newRow("directory checked")
      << "" << Folder([](TformAdvancedSearch* form) { form->cb_flagdir->setCheckState(Qt::Checked); })
      << QStringList{"docs", "q2", "photos"} << QStringList{"readme.txt", "notes.txt"}
      << std::function<bool(PItemData)>([](PItemData item) { return item->bisDirectory != 0; });
  QTest::newRow("directory unchecked")
      << "" << Folder([](TformAdvancedSearch* form) { form->cb_flagdir->setCheckState(Qt::Unchecked); })
      << QStringList{"readme.txt", "notes.txt"} << QStringList{"docs", "q2"}
      << std::function<bool(PItemData)>([](PItemData item) { return item->bisDirectory == 0; });
  QTest::newRow("compressed")
      << "" << Folder([](TformAdvancedSearch* form) { form->cb_flagcompressed->setCheckState(Qt::Checked); })
      << QStringList{"manual.txt"} << QStringList{"readme.txt", "notes.txt"}
      << std::function<bool(PItemData)>([](PItemData item) { return (item->dwFileFlags & 0x800) != 0; });
  QTest::newRow("sparse") << ""
                          << Folder([](TformAdvancedSearch* form) { form->cb_flagsparse->setCheckState(Qt::Checked); })
                          << QStringList{"disk.vhd"} << QStringList{"readme.txt", "manual.txt"}
                          << std::function<bool(PItemData)>(
                                 [](PItemData item) { return (item->dwFileFlags & 0x200) != 0; });
  // Size type 1 is kilobytes: 6 to 12 KB covers 6144 to 12288 bytes, both ends included.
  // Directories pass the every-item check whatever their size.
  QTest::newRow("size in KB") << "docs" << Folder([](TformAdvancedSearch* form) {
    form->cb_checksize->setChecked(true);
    form->cb_searchsizetype->setCurrentIndex(1);
    form->ed_sizefrom->setValue(6);
    form->ed_sizeto->setValue(12);
  }) << QStringList{"letter.txt", "draft.txt"}
                              << QStringList{"notes.txt", "report.txt", "plan.txt"}
                              << std::function<bool(PItemData)>([](PItemData item) {
                                   return item->bisDirectory != 0 ||
                                          (item->lStreamDataSize >= 6 * 1024 && item->lStreamDataSize <= 12 * 1024);
                                 });
  // Size type 2 is megabytes, so 0 to 1 covers 0 to 1048576 bytes. The absent list is empty, so
  // the row only checks that a small text file and disk.vhd are both found.
  QTest::newRow("size 0 to 1 MB") << "" << Folder([](TformAdvancedSearch* form) {
    form->ed_wildmask->setText(QStringLiteral("*.vhd;*.txt"));
    form->cb_checksize->setChecked(true);
    form->cb_searchsizetype->setCurrentIndex(2);
    form->ed_sizefrom->setValue(0);
    form->ed_sizeto->setValue(1);
  }) << QStringList{"notes.txt", "disk.vhd"}
                                  << QStringList{} << any;
}

void SearchTest::filtersChangeTheResults() {
  QFETCH(QString, folder);
  QFETCH(EditWindow, edit);
  QFETCH(QStringList, present);
  QFETCH(QStringList, absent);
  QFETCH(std::function<bool(PItemData)>, everyItem);
  SelectFolder(folder);
  RunSearch(main_, edit);
  const QStringList names = Names(main_->SearchList()->Model());
  for (const QString& name : present) QVERIFY2(names.contains(name), qPrintable(name + " not in " + names.join(", ")));
  for (const QString& name : absent) QVERIFY2(!names.contains(name), qPrintable(name + " in " + names.join(", ")));
  // Rows with an empty everyItem skip the per-item check and only test presence and absence.
  if (everyItem) {
    for (PItemData item : Items(main_->SearchList()->Model())) {
      QVERIFY2(everyItem(item), qPrintable(QString::fromUtf16(item->strFileName)));
    }
  }
  // Status shows the count of listed files; group headers are not counted, matching Names.
  QCOMPARE(main_->StatusText(0), QStringLiteral("%1 Objects found").arg(names.size()));
}

void SearchTest::dateRangeCoversWholeDays() {
  SelectFolder(QStringLiteral("docs"));
  // A first plain search gets report.txt's own times, so the date ranges below are built from the
  // fixture instead of fixed dates.
  RunSearch(main_, Folder([](TformAdvancedSearch* form) { form->ed_wildmask->setText(QStringLiteral("report.txt")); }));
  const std::vector<PItemData> found = Items(main_->SearchList()->Model());
  QCOMPARE(found.size(), size_t(1));
  // DayOf turns the stored time into a calendar day. The ranges below only compare whole days.
  const QDate day = TformAdvancedSearch::DayOf(found.front()->lModifiedTime);
  QVERIFY(day.isValid());

  // Type 1 filters on the modification date and type 0 on the creation date, as the times passed
  // with them below show.
  const auto range = [](int type, QDate from, QDate to) {
    return Folder([=](TformAdvancedSearch* form) {
      form->ed_wildmask->setText(QStringLiteral("report.txt"));
      form->cb_checkdate->setChecked(true);
      form->cb_searchdatetype->setCurrentIndex(type);
      form->datefrom->setDate(from);
      form->dateto->setDate(to);
    });
  };
  // One day, picked as both ends, finds what was modified at any time of that day.
  RunSearch(main_, range(1, day, day));
  QCOMPARE(Names(main_->SearchList()->Model()), QStringList{"report.txt"});
  // Ranges that end the day before or start the day after must find nothing. A range that left out
  // part of the day would fail the first search instead.
  RunSearch(main_, range(1, day.addDays(1), day.addDays(30)));
  QCOMPARE(Names(main_->SearchList()->Model()), QStringList{});
  QCOMPARE(main_->StatusText(0), QStringLiteral("0 Objects found"));
  RunSearch(main_, range(1, day.addDays(-30), day.addDays(-1)));
  QCOMPARE(Names(main_->SearchList()->Model()), QStringList{});
  // The last search, on the creation date, sets the options that the next window must show again.
  const QDate created = TformAdvancedSearch::DayOf(found.front()->lCreateTime);
  RunSearch(main_, range(0, created, created));
  QCOMPARE(Names(main_->SearchList()->Model()), QStringList{"report.txt"});

  // The next window shows the range again.
  QDate shownFrom;
  bool checked = false;
  InspectWindow(main_, [&](TformAdvancedSearch* form) {
    checked = form->cb_checkdate->isChecked();
    shownFrom = form->datefrom->date();
  });
  QVERIFY(checked);
  QCOMPARE(shownFrom, created);
}

void SearchTest::invalidMaskSearchesNothing() {
  SelectFolder(QStringLiteral("docs"));
  // A search with Folder's defaults only: mask "*" and any state. It gives a non-empty list to
  // compare against.
  RunSearch(main_, Folder([](TformAdvancedSearch*) {}));
  const QStringList before = Names(main_->SearchList()->Model());
  QVERIFY(!before.isEmpty());
  QString message;
  RunSearch(main_, Folder([&message](TformAdvancedSearch* form) {
              form->ed_wildmask->setText(QStringLiteral("[abc"));
              form->cb_filter->setCurrentIndex(2);
              // The message comes up on OK, inside the window's own loop.
              QTimer::singleShot(0, form, [&message] {
                auto* box = WaitForModal<QMessageBox>();
                if (box == nullptr) return;
                message = box->text();
                box->accept();
              });
            }));
  QCOMPARE(message, QStringLiteral("This mask is invalid."));
  // The rejected search changed neither the results nor the stored options. The next window still
  // shows filter 0 and mask "*" from the earlier search, not index 2 and "[abc".
  QCOMPARE(Names(main_->SearchList()->Model()), before);
  int filter = -1;
  QString mask;
  InspectWindow(main_, [&](TformAdvancedSearch* form) {
    filter = form->cb_filter->currentIndex();
    mask = form->ed_wildmask->text();
  });
  QCOMPARE(filter, 0);
  QCOMPARE(mask, QStringLiteral("*"));
}

void SearchTest::cancelKeepsThePreviousOptions() {
  SelectFolder(QStringLiteral("docs"));
  RunSearch(main_, Folder([](TformAdvancedSearch* form) {
              form->ed_wildmask->setText(QStringLiteral("*.txt"));
              form->cb_checksize->setChecked(true);
              form->cb_searchsizetype->setCurrentIndex(1);
              form->ed_sizefrom->setValue(1);
              form->ed_sizeto->setValue(50);
              form->cb_flaghidden->setCheckState(Qt::Unchecked);
              form->sl_quality->setValue(40);
            }));
  const QStringList before = Names(main_->SearchList()->Model());
  // The second window changes mask, size check, hidden flag and quality, then ends with Cancel.
  RunSearch(
      main_,
      [](TformAdvancedSearch* form) {
        form->ed_wildmask->setText(QStringLiteral("*.doc"));
        form->cb_checksize->setChecked(false);
        form->cb_flaghidden->setCheckState(Qt::Checked);
        form->sl_quality->setValue(90);
      },
      false);
  QCOMPARE(Names(main_->SearchList()->Model()), before);
  // Every field must show the first search's values, including the quality label text that follows
  // the slider.
  InspectWindow(main_, [](TformAdvancedSearch* form) {
    QCOMPARE(form->ed_wildmask->text(), QStringLiteral("*.txt"));
    QVERIFY(form->cb_checksize->isChecked());
    QCOMPARE(form->cb_searchsizetype->currentIndex(), 1);
    QCOMPARE(form->ed_sizefrom->value(), qint64(1));
    QCOMPARE(form->ed_sizeto->value(), qint64(50));
    QCOMPARE(form->cb_flaghidden->checkState(), Qt::Unchecked);
    // The system flag was never changed after Folder set all attributes to partially checked.
    QCOMPARE(form->cb_flagsystem->checkState(), Qt::PartiallyChecked);
    QCOMPARE(form->sl_quality->value(), 40);
    QCOMPARE(form->lb_minquality->text(), QStringLiteral("40 %"));
  });
}

void SearchTest::addFiletypesFillsTheMask() {
  QString mask;
  QString unchanged;
  InspectWindow(main_, [&](TformAdvancedSearch* form) {
    form->ed_wildmask->setText(QStringLiteral("*.old"));
    // Cancel in the file-type window leaves the mask alone.
    QTimer::singleShot(0, form, [] { ClickButton(WaitForModal<TfrmExtensionForm>(), QStringLiteral("btn_cancel")); });
    form->btn_AddMaskClick();
    unchanged = form->ed_wildmask->text();
    // Checks two types by their display text in any group, then confirms with OK.
    QTimer::singleShot(0, form, [] {
      auto* types = WaitForModal<TfrmExtensionForm>();
      if (types == nullptr) return;
      QTreeWidget* list = types->List();
      for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
          if (group->child(i)->text(0) == QLatin1String("PNG picture") ||
              group->child(i)->text(0) == QLatin1String("Rich text")) {
            group->child(i)->setCheckState(0, Qt::Checked);
          }
        }
      }
      ClickButton(types, QStringLiteral("btn_ok"));
    });
    form->btn_AddMaskClick();
    mask = form->ed_wildmask->text();
  });
  QCOMPARE(unchanged, QStringLiteral("*.old"));
  // The chosen types replace the old mask rather than being added to "*.old". Each pattern ends
  // with a semicolon.
  QCOMPARE(mask, QStringLiteral("*.png;*.rtf;"));
}

void SearchTest::browseChoosesTheFolder() {
  SelectFolder(QStringLiteral("docs"));
  // Shows the folder list, so the test can check that Browse leaves it and the main tree
  // untouched.
  main_->SetTabIndex(1);
  const QModelIndex docs = main_->FolderTree()->currentIndex();
  const QStringList listed = Names(main_->FileList()->Model());
  QString folder;
  int filter = -1;
  bool treeStayed = false;
  QString startedOn;
  InspectWindow(main_, [&](TformAdvancedSearch* form) {
    // Filter 0 is set first, so the later value of 1 can only come from choosing the deleted-files
    // node.
    form->cb_filter->setCurrentIndex(0);
    // Captures this to reach main_ inside the chooser's loop. The chooser is accepted after it is
    // checked, which returns control to btn_browseClick.
    QTimer::singleShot(0, form, [&, this] {
      auto* chooser = WaitForModal<Tformfolders>();
      if (chooser == nullptr) return;
      // The chooser has a tree of its own; the main window keeps its tree, its folder and its list.
      treeStayed = main_->FolderTree()->window() == main_ && main_->FolderTree()->isVisibleTo(main_);
      startedOn = chooser->Tree()->currentIndex().data().toString();
      guitest::SaveScreenshot(main_, QStringLiteral("search-browse-main"));
      // Selecting the "all files" node must make the search folder "All deleted Files" and switch
      // the filter to deleted only.
      chooser->Tree()->setCurrentIndex(main_->TreeModel()->TopLevelIndex(nt_allfiles));
      chooser->accept();
    });
    form->btn_browseClick();
    folder = form->ed_searchfolder->text();
    filter = form->cb_filter->currentIndex();
  });
  QVERIFY(treeStayed);
  QCOMPARE(startedOn, QStringLiteral("docs"));
  QCOMPARE(folder, QStringLiteral("All deleted Files"));
  QCOMPARE(filter, 1);
  QCOMPARE(main_->FolderTree()->currentIndex(), docs);
  QCOMPARE(Names(main_->FileList()->Model()), listed);
  // The cancelled search went back to the folder it was started from.
  QCOMPARE(main_->TabIndex(), 1);
}

// The folder field only shows what "Browse..." chose: it takes no typing and does not look as if it did.
void SearchTest::searchFolderIsReadOnly() {
  SelectFolder(QStringLiteral("docs"));
  QString before;
  QString after;
  bool looksReadOnly = false;
  InspectWindow(main_, [&](TformAdvancedSearch* form) {
    before = form->ed_searchfolder->text();
    QTest::keyClicks(form->ed_searchfolder, QStringLiteral("xyz"));
    after = form->ed_searchfolder->text();
    // Read-only look here means the field's base colour equals the window background, as with a
    // disabled-looking field.
    looksReadOnly = form->ed_searchfolder->palette().color(QPalette::Base) == form->palette().color(QPalette::Window);
  });
  QCOMPARE(after, before);
  QVERIFY(looksReadOnly);
}

// Sizes beyond the old 10,000 of a unit are taken as typed; a backwards range or one past the volume
// keeps the window open with a word instead of searching for nothing.
void SearchTest::sizeFieldsTakeWhatIsTyped() {
  SelectFolder(QStringLiteral("docs"));
  QString typedFrom;
  QString typedTo;
  QString backwards;
  QString tooLarge;
  bool stayedOpen = false;
  RunSearch(main_, Folder([&](TformAdvancedSearch* form) {
              form->cb_checksize->setChecked(true);
              // Size type 0 compares raw bytes, as the check on lStreamDataSize below shows.
              form->cb_searchsizetype->setCurrentIndex(0);
              // Fields are cleared before typing, so the typed digits are not added to earlier
              // values.
              for (SizeField* field : {form->ed_sizefrom, form->ed_sizeto}) field->clear();
              QTest::keyClicks(form->ed_sizefrom, QStringLiteral("200000"));
              QTest::keyClicks(form->ed_sizeto, QStringLiteral("100000"));
              typedFrom = form->ed_sizefrom->text();
              typedTo = form->ed_sizeto->text();
              // Pressing OK with "from" larger than "to" must leave the window open with the
              // message shown in lb_sizeerror.
              form->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
              stayedOpen = form->isVisible();
              backwards = form->lb_sizeerror->isVisible() ? form->lb_sizeerror->text() : QString();
              guitest::SaveScreenshot(form, QStringLiteral("search-size"));
              // 1 << 40 is 1,099,511,627,776 bytes. The fixture volume is expected to be smaller,
              // which gives the volume-size message.
              form->ed_sizeto->setValue(qint64(1) << 40);
              form->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
              tooLarge = form->lb_sizeerror->text();
              // A valid range is left in place. After the edit returns, RunSearch's own OK click
              // runs the search with it.
              form->ed_sizefrom->setValue(1000);
              form->ed_sizeto->setValue(100000);
            }));
  QCOMPARE(typedFrom, QStringLiteral("200000"));
  QCOMPARE(typedTo, QStringLiteral("100000"));
  QVERIFY(stayedOpen);
  QCOMPARE(backwards, QStringLiteral("The size range runs backwards: \"from\" is larger than \"to\"."));
  QVERIFY2(tooLarge.startsWith(QStringLiteral("Sizes go up to the size of the volume")), qPrintable(tooLarge));
  const std::vector<PItemData> found = Items(main_->SearchList()->Model());
  QVERIFY(!found.empty());
  for (PItemData item : found) {
    QVERIFY(item->bisDirectory != 0 || (item->lStreamDataSize >= 1000 && item->lStreamDataSize <= 100000));
  }
  InspectWindow(main_, [](TformAdvancedSearch* form) {
    QCOMPARE(form->ed_sizefrom->value(), qint64(1000));
    QCOMPARE(form->ed_sizeto->value(), qint64(100000));
  });
}

void SearchTest::recycleBinSearch() {
  const QString image = guitest::RecycleFixture(QStringLiteral("ntfs-recycle"));
  QVERIFY2(!image.isEmpty(), "ntfs-recycle missing");
  // Assigning a new program ends the one started on ntfs-basic; main_ is then read again from the
  // new one.
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  main_ = program_->MainWindow();
  // Searches start from the recycle bin's top-level node.
  const QModelIndex bin = main_->TreeModel()->TopLevelIndex(nt_bitbucket);
  main_->FolderTree()->setCurrentIndex(bin);
  const auto search = [this](bool recurse, const char* mask) {
    RunSearch(main_, Folder([=](TformAdvancedSearch* form) {
                form->cb_recursefolders->setChecked(recurse);
                form->ed_wildmask->setText(QLatin1String(mask));
              }));
    return Names(main_->SearchList()->Model());
  };
  const QStringList deep = search(true, "*.txt");
  QVERIFY2(deep.contains(QStringLiteral("plan.txt")), qPrintable(deep.join(", ")));
  QVERIFY2(!deep.contains(QStringLiteral("main.c")), qPrintable(deep.join(", ")));
  // Without recursion, plan.txt, which lies deeper in the bin, is left out, but entries at the
  // bin's top level are still found.
  const QStringList flat = search(false, "*.txt");
  QVERIFY2(!flat.contains(QStringLiteral("plan.txt")), qPrintable(flat.join(", ")));
  QVERIFY(!flat.isEmpty());
  // Each entry found in the bin must map back to a recycle entry.
  for (PItemData item : Items(main_->SearchList()->Model())) QVERIFY(TRecylceEntry::FromItemData(item) != nullptr);
  QVERIFY(search(true, "*.c").contains(QStringLiteral("main.c")));
  // The count is singular: the last search, for "*.c", found exactly one object.
  QCOMPARE(main_->StatusText(0), QStringLiteral("1 Object found"));
}

void SearchTest::germanWindows() {
  // The old program is ended before the language code is written, so the next start reads "DE".
  program_.reset();
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("DE"));
  const auto image = testsupport::FixtureImage("ntfs-basic");
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, QString::fromStdString(image->string()));
  // The code is set back to "EN" before the QVERIFY below. A failed start then returns from the
  // test with English already restored.
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN"));
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  main_ = program_->MainWindow();
  QString title;
  QString sizeWord;
  QString created;
  InspectWindow(main_, [&title, &sizeWord, &created](TformAdvancedSearch* form) {
    title = form->windowTitle();
    created = form->cb_searchdatetype->itemText(0);
    guitest::SaveScreenshot(form, QStringLiteral("search-de"));
    form->cb_checksize->setChecked(true);
    form->ed_sizefrom->setValue(200000);
    form->ed_sizeto->setValue(100000);
    form->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
    sizeWord = form->lb_sizeerror->text();
    guitest::SaveScreenshot(form, QStringLiteral("search-size-de"));
  });
  QCOMPARE(title, QStringLiteral("Neue Suche"));
  // The same word as the undelete program's date filter.
  QCOMPARE(created, QStringLiteral("Erstellungsdatum"));
  QVERIFY2(sizeWord.startsWith(QStringLiteral("Der Größenbereich")), qPrintable(sizeWord));
  // Built directly with the "DE" code instead of through the search window. Its first group is
  // expected to be the pictures group.
  TfrmExtensionForm types(frame::DataFolder(), QStringLiteral("DE"));
  types.show();
  QCOMPARE(types.windowTitle(), QStringLiteral("Nach Dateityp filtern"));
  QCOMPARE(types.List()->topLevelItem(0)->text(0), QStringLiteral("Bilder"));
  types.List()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
  guitest::SaveScreenshot(&types, QStringLiteral("filetypes-de"));
  // Checking one type yields all of its extensions, each followed by a semicolon.
  QCOMPARE(types.CheckedMask(), QStringLiteral("*.jpg;*.jpeg;*.jpe;*.jfif;"));
}

void SearchTest::cleanupTestCase() {
  // Ends the last started program at the end of the class, whichever test started it.
  program_.reset();
}

RETRIEVO_GUI_TEST_MAIN(SearchTest, "search")
#include "search_test.moc"
