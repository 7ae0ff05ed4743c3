// The main window's recovery: target folder, same-drive warning, "Recovery Settings", the progress
// window, the library's saves and the copies of recycle-bin files, and the completion message.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QThread>

#include <algorithm>

#include "chunked_copy.h"
#include "engine_error_text.h"
#include "frmmain.h"
#include "save_report.h"
#include "size_text.h"

namespace {

// At most this many failure lines go into the completion message's informative text, while its
// detailed text gets all of them; with 13 failures the box lists ten lines and then "... and 3
// more."
constexpr int kMaxListedFailures = 10;

// "E:\docs\letter.txt" -> "E:\docs\" and "letter.txt".
QString DirectoryPart(const QString& path) {
  // With no backslash lastIndexOf gives -1, so the directory part is empty and FileNamePart
  // returns the whole path.
  return path.left(path.lastIndexOf('\\') + 1);
}
QString FileNamePart(const QString& path) {
  // A path ending in a backslash gives an empty name here, which CopyDustbinFile refuses.
  return path.mid(path.lastIndexOf('\\') + 1);
}

QString ProgressSizeText(qint64 done, qint64 total) {
  return SizeText(done) + QStringLiteral("/") + SizeText(total);
}

// The bytes an item of a list brings to a recovery as far as known before it starts; a folder's come
// with the library's reports.
qint64 KnownSize(PItemData item) {
  if (const TRecylceEntry* entry = TRecylceEntry::FromItemData(item)) return entry->FileSize();
  // A negative stream size counts as 0, so the bytes already done can never push the byte totals
  // below zero.
  return item->bisDirectory != 0 ? 0 : std::max<qint64>(item->lStreamDataSize, 0);
}

}  // namespace

// Lines are keyed by path, so a second report for the same path is dropped, for example a failure
// after a partial-save report for that entry; failures.size() therefore counts paths, not reports.
void TfmMain::RecoveryTally::AddFailure(const QString& path, const QString& line) {
  if (failedPaths.contains(path)) return;
  failedPaths.insert(path);
  failures.append(line);
}

// Both entry points return at once while a recovery runs, so the processEvents calls it makes
// cannot start a second recovery inside the first.
void TfmMain::btn_recoverClick() {
  if (FIsRecycling) return;
  RecoverItems(FTabIndex == kSearchTab ? lv_search : lv_File);
}

void TfmMain::mnu_folderrecycleClick() {
  if (FIsRecycling) return;
  // The list whose view has keyboard focus is recovered; only when neither has focus does the
  // folder tree's current node get recovered whole.
  for (FileListView* list : {lv_File, lv_search}) {
    if (list->CurrentView()->hasFocus()) {
      RecoverItems(list);
      return;
    }
  }
  const TNodeData* node = treeModel_->NodeData(tv_folders->currentIndex());
  // A tree node without a library entry is ignored.
  if (node != nullptr && node->entry != nullptr) RecoverFolder(*node);
}

// Returns an empty string when the dialog is cancelled, nothing is selected or the same-drive
// warning gets No; the folder is stored in lastRecycleDir before that warning, so a refused folder
// is still offered next time.
QString TfmMain::ChooseTargetFolder(bool setTitle) {
  if (setTitle) FolderDialog1->setWindowTitle(tr("Choose Destination Folder"));
  if (!config_->lastRecycleDir.isEmpty()) FolderDialog1->setDirectory(config_->lastRecycleDir);
  if (FolderDialog1->exec() != QDialog::Accepted || FolderDialog1->selectedFiles().isEmpty()) return {};
  const QString folder = QDir::toNativeSeparators(FolderDialog1->selectedFiles().constFirst());
  config_->lastRecycleDir = folder;
  return ConfirmTargetDrive(folder) ? folder : QString();
}

// The warning goes by device, not by letter: a folder is on the scanned volume when its file system
// is mounted from it. A folder whose place cannot be made out may be there, and is warned about too.
bool TfmMain::ConfirmTargetDrive(const QString& folder) {
  const QString resolved = QDir::cleanPath(QDir(folder).absolutePath());
  const bool resolvable = QDir::isAbsolutePath(folder) && !resolved.isEmpty();
  // A relative or unresolvable folder skips the library check and counts as on the drive, so the
  // user is asked instead; any nonzero answer from IsPathOnDrive means the same device.
  const bool onDrive =
      !resolvable || library_->IsPathOnDrive(resolved.toUtf8().constData(), wizard_->FCurrentDrive.unicode()) != 0;
  if (!onDrive) return true;
  const auto answer = QMessageBox::warning(
      this, windowTitle(),
      tr("The destination folder is located on the same drive as the file you would like to recover. This may "
         "overwrite parts of the deleted file during the recovery process.\r\rYou should choose a folder on another "
         "drive.\r\r\nWould you like to continue?"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // No is the default button, so pressing Enter declines the folder.
  return answer == QMessageBox::Yes;
}

// Save options come from keepPartialFiles and are set on every scanned volume before any save
// starts; btn_recover and mnu_recover stay off until EndRecovery checks whether anything is still
// selected.
void TfmMain::BeginRecovery() {
  FIsRecycling = true;
  tally_ = {};
  for (const VolumeID volume : wizard_->ScanVolumes()) {
    library_->SetSaveOptions(volume, config_->keepPartialFiles ? FSE_SAVE_KEEP_PARTIAL : 0u);
  }
  for (QAction* action : {btn_scan, tbbrowser_showdeletedonly, tb_hideemptyfolders, btn_recover, mnu_recover}) {
    action->setEnabled(false);
  }
  recoverStatus_->FormShow();
}

void TfmMain::EndRecovery() {
  // A cancel made in the status window is kept even when the loop ran to its end, so the message
  // reports a stopped recovery.
  tally_.cancelled = tally_.cancelled || recoverStatus_->FCancel;
  recoverStatus_->hide();
  FIsRecycling = false;
  for (QAction* action : {btn_scan, tbbrowser_showdeletedonly, tb_hideemptyfolders}) action->setEnabled(true);
  // A close requested during the recovery happens now, with no result message.
  if (closeAfterRecovery_) {
    close();
    return;
  }
  ShowRecoveryResult();
  ShowFileDetails(true);
  SetTabIndex(FTabIndex);
  // The recover actions come back only when the current list still has a selection.
  const bool selected = !FCurrentListView->SelectedItems().isEmpty();
  btn_recover->setEnabled(selected);
  mnu_recover->setEnabled(selected);
  emit recoveryFinished();
}

void TfmMain::RecoverItems(FileListView* list) {
  // The records stay valid while the recovery runs: everything that would free them is off until it ends.
  const QList<PItemData> items = list->SelectedItems();
  if (items.isEmpty()) return;
  const QString folder = ChooseTargetFolder(true);
  if (folder.isEmpty()) return;
  BeginRecovery();
  // Known sizes are summed first so the overall bar has a total from the start; each item then
  // moves its size from bytesAfter to itemBytes and, once done, to bytesBefore. Sizes 100 and 300:
  // after=400; item one: item=100, after=300, then before=100; item two: item=300, after=0, then
  // before=400.
  for (PItemData item : items) tally_.bytesAfter += KnownSize(item);
  int count = 0;
  for (PItemData item : items) {
    tally_.itemBytes = KnownSize(item);
    tally_.bytesAfter -= tally_.itemBytes;
    if (const TRecylceEntry* entry = TRecylceEntry::FromItemData(item)) {
      CopyDustbinFile(*entry, folder);
      QCoreApplication::processEvents();
    } else {
      SaveWithLibrary(item, folder, false);
    }
    tally_.bytesBefore += tally_.itemBytes;
    tally_.itemBytes = 0;
    ++count;
    // The item count sets a floor for the bar: after 1 of 4 items it shows at least 25% even when
    // every known size was 0.
    ShowOverallProgress(0, frame::ProgressPercent(count, items.size()));
    // Cancel is checked only between items; an item already running is stopped through its own
    // progress callback.
    if (recoverStatus_->FCancel) break;
  }
  EndRecovery();
}

void TfmMain::RecoverFolder(const TNodeData& node) {
  const QString folder = ChooseTargetFolder(false);
  if (folder.isEmpty()) return;
  bool all = false;
  // The options window is shown only for a folder that is not itself deleted, preset with the last
  // answer, which is stored only on OK; for a deleted folder all stays false and only deleted
  // entries are saved.
  if (node.entry->bisDeleted == 0) {
    all = config_->lastRecycleOptionAll;
    const QString path = QString::fromUtf16(node.entry->strFullPath);
    if (recycleOptions_->Execute(this, path, all) != TformRecycleOptions::mrOk) return;
    config_->lastRecycleOptionAll = all;
  }
  BeginRecovery();
  // A folder recovery has no item count, so the overall bar is hidden and only the per-file bar is
  // seen.
  recoverStatus_->pg_total->hide();
  SaveWithLibrary(node.entry, folder, !all);
  EndRecovery();
}

void TfmMain::SaveWithLibrary(PItemData item, const QString& folder, bool deletedOnly) {
  // The failure count before the save tells whether the callback already reported something for
  // this save.
  const int failuresBefore = static_cast<int>(tally_.failures.size());
  const int code = library_->SaveEntry(wizard_->VolumeOf(item), item, reinterpret_cast<const char16*>(folder.utf16()),
                                       deletedOnly ? 1 : 0, &TfmMain::SaveProgressCallback, this);
  // Code 0 is success; after a cancel a nonzero code is not recorded as a failure.
  if (code == 0 || recoverStatus_->FCancel) return;
  // Every failure came through the callback; a code without one still names the item.
  if (tally_.failures.size() == failuresBefore) {
    const QString path = QString::fromUtf16(item->strFullPath);
    tally_.AddFailure(path, tr("%1: %2").arg(path, EngineErrorText(code)));
  }
}

// By bytes, but at least the share of the items done (atLeast); never backwards: a folder's reports may
// start below what its known size already showed.
void TfmMain::ShowOverallProgress(qint64 itemDone, int atLeast) {
  // The total is worked out anew on each call because OnSaveProgress can raise itemBytes while a
  // folder is being saved.
  const qint64 total = tally_.bytesBefore + tally_.itemBytes + tally_.bytesAfter;
  // Bytes done can exceed a known total, so the byte share is capped at 100; a total of 0 leaves
  // only the item floor.
  const int byBytes = total > 0 ? std::min(100, frame::ProgressPercent(tally_.bytesBefore + itemDone, total)) : 0;
  const int percent = std::max(byBytes, atLeast);
  if (percent <= recoverStatus_->pg_total->value()) return;
  recoverStatus_->pg_total->setValue(percent);
  recoverStatus_->pg_total->repaint();
}

void TfmMain::CopyDustbinFile(const TRecylceEntry& entry, const QString& folder) {
  const QString& original = entry.Origfilename();
  const QString file = FileNamePart(original);
  const QString directory = DirectoryPart(original);
  const std::unique_ptr<QIODevice> source = entry.OpenStream();
  // A source that cannot be opened ends the item as a failure before its name is checked.
  if (!source) {
    tally_.AddFailure(original, tr("%1: %2").arg(original, tr("The file in the recycle bin cannot be read.")));
    return;
  }
  // The name comes from an index file on the volume: only its last component is used, and one that
  // could leave the folder is refused.
  if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") || file.contains('/')) {
    tally_.AddFailure(original, tr("%1: %2").arg(original, tr("The name cannot be used for a file.")));
    return;
  }
  const QString target = frame::UniqueFileName(QDir(folder).filePath(file));
  // The callback returns true to stop the copy; it updates the per-file bar and the overall bar
  // with the bytes copied so far and pumps events so a Cancel click reaches FCancel.
  const frame::CopyResult result = frame::CopyWithProgress(*source, target, [&](qint64 copied, qint64 total) {
    recoverStatus_->UpdateStatus(file, directory, frame::ProgressPercent(copied, total),
                                 ProgressSizeText(copied, total));
    ShowOverallProgress(copied);
    QCoreApplication::processEvents();
    return recoverStatus_->FCancel;
  });
  // Any other status, such as a stopped copy, counts neither as written nor as failed.
  if (result.status == frame::CopyResult::Copied) {
    ++tally_.filesWritten;
  } else if (result.status == frame::CopyResult::Failed) {
    tally_.AddFailure(original, tr("%1: %2").arg(original, result.error));
  }
}

// Called for each library report through SaveProgressCallback; returning true asks the library to
// stop the save.
bool TfmMain::OnSaveProgress(int status, const char16* report, qint64 currentRead, qint64 totalSize) {
  if (status == 1) return false;
  const QString text = report != nullptr ? QString::fromUtf16(report) : QString();
  // Saved, failed and partial reports only update the tally and pass on the cancel state, without
  // pumping events or touching the bars.
  if (status == FSE_PROGRESS_FILE_SAVED) {
    ++tally_.filesWritten;
    return recoverStatus_->FCancel;
  }
  if (status == FSE_PROGRESS_SAVE_FAILED) {
    // The report is "path<TAB>reason", with the reason turned into text by SaveReasonText; a
    // report without a tab is used whole as both path and line.
    const qsizetype tab = text.indexOf('\t');
    tally_.AddFailure(tab < 0 ? text : text.left(tab),
                      tab < 0 ? text : tr("%1: %2").arg(text.left(tab), SaveReasonText(text.mid(tab + 1))));
    return recoverStatus_->FCancel;
  }
  if (status == FSE_PROGRESS_FILE_PARTIAL) {
    const PartialSave partial = ParsePartialSave(report);
    // An empty keptPath means the incomplete file was removed; either way the entry also gets a
    // failure line.
    ++(partial.keptPath.isEmpty() ? tally_.partialRemoved : tally_.partialKept);
    tally_.AddFailure(partial.entryPath, PartialSaveText(partial));
    return recoverStatus_->FCancel;
  }
  // Events are pumped before FCancel is read so a click made since the last report counts for this
  // one.
  QCoreApplication::processEvents();
  const bool cancel = recoverStatus_->FCancel;
  // itemBytes only grows, so a folder whose known size was 0 takes the largest totalSize reported
  // as its size in the overall total.
  tally_.itemBytes = std::max(tally_.itemBytes, totalSize);
  ShowOverallProgress(currentRead);
  const int percent = frame::ProgressPercent(currentRead, totalSize);
  // The status line, the 5 ms pause and the extra event pump happen only when the whole-number
  // percent changes, not on every report.
  if (percent != recoverStatus_->ProgressBar1->value()) {
    recoverStatus_->UpdateStatus(FileNamePart(text), DirectoryPart(text), percent,
                                 ProgressSizeText(currentRead, totalSize));
    QThread::msleep(5);
    QCoreApplication::processEvents();
  }
  return cancel;
}

// Static trampoline for the library: userData is the TfmMain passed to SaveEntry, and the bool
// result becomes 1 to stop or 0 to go on.
FseBool FSE_CALL TfmMain::SaveProgressCallback(int32_t status, const char16* data, int64_t currentRead,
                                               int64_t totalsize, void* userData) {
  return static_cast<TfmMain*>(userData)->OnSaveProgress(status, data, currentRead, totalsize) ? 1 : 0;
}

void TfmMain::ShowRecoveryResult() {
  const int written = tally_.filesWritten;
  const int failed = static_cast<int>(tally_.failures.size());
  QStringList lines;
  // A stopped recovery says so and counts only files recovered completely; the line saying the
  // selected files were recovered appears only when nothing failed.
  if (tally_.cancelled) {
    lines.append(tr("The recovery was stopped."));
    lines.append(
        (written == 1 ? tr("%1 file had been recovered completely.") : tr("%1 files had been recovered completely."))
            .arg(written));
  } else {
    if (failed == 0) lines.append(tr("Selected files have been recovered."));
    lines.append((written == 1 ? tr("%1 file written.") : tr("%1 files written.")).arg(written));
  }
  if (tally_.partialRemoved > 0) {
    lines.append(
        (tally_.partialRemoved == 1 ? tr("%1 incomplete file was removed.") : tr("%1 incomplete files were removed."))
            .arg(tally_.partialRemoved));
  }
  if (tally_.partialKept > 0) {
    lines.append((tally_.partialKept == 1 ? tr("%1 incomplete file was kept with the ending .partial.")
                                          : tr("%1 incomplete files were kept with the ending .partial."))
                     .arg(tally_.partialKept));
  }
  if (failed > 0) {
    lines.append(
        (failed == 1 ? tr("%1 file could not be recovered:") : tr("%1 files could not be recovered:")).arg(failed));
  }
  // The box uses the warning icon as soon as one file failed.
  QMessageBox box(failed == 0 ? QMessageBox::Information : QMessageBox::Warning, windowTitle(), lines.join('\n'),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("msg_recovered"));
  if (failed > 0) {
    QStringList listed = tally_.failures.mid(0, kMaxListedFailures);
    if (failed > kMaxListedFailures) listed.append(tr("... and %1 more.").arg(failed - kMaxListedFailures));
    box.setInformativeText(listed.join('\n'));
    box.setDetailedText(tally_.failures.join('\n'));
  }
  box.exec();
}
