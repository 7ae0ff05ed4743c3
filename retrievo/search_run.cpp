/*
 * Searches a volume on a worker thread whose callback collects hits into shared state, while the
 * window thread polls that state every 100 ms to update a modal progress dialog; also filters the
 * recycle-bin tree in memory with the engine's mask, date, attribute and size tests.
 */
#include "search_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "fsengine/entry_filters.h"
#include "fsengine/name_mask.h"

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kRefreshMilliseconds = 100;

struct SearchState {
  std::mutex lock;
  std::vector<PItemData> items;
  std::atomic<int64_t> current{0};
  std::atomic<int64_t> total{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
};

// Runs on the worker thread for each hit; items is guarded by the lock, the counters are atomics,
// and the returned 1 after Stop asks the engine to end.
FseBool FSE_CALL CollectHit(PItemData item, int64_t current, int64_t total, void* userData) {
  auto* state = static_cast<SearchState*>(userData);
  {
    const std::lock_guard guard(state->lock);
    state->items.push_back(item);
  }
  state->current = current;
  state->total = total;
  return state->stop ? 1 : 0;
}

void ShowProgress(QProgressDialog& progress, SearchState& state) {
  const int64_t total = state.total;
  if (total > 0) {
    progress.setMaximum(kProgressSteps);
    // Capped at 999 of 1000 so the bar never reads full while the search runs; current 250 of
    // total 1000 shows 250.
    progress.setValue(
        static_cast<int>(std::clamp<int64_t>(state.current * kProgressSteps / total, 0, kProgressSteps - 1)));
  } else {
    // A maximum of 0 shows a busy indicator while the total is unknown.
    progress.setMaximum(0);
  }
  std::size_t found = 0;
  {
    const std::lock_guard guard(state.lock);
    found = state.items.size();
  }
  progress.setLabelText(QCoreApplication::translate("TfmMain", "%1 Objects found").arg(found));
}

bool PassesDustbinFilter(const TRecylceEntry& entry, const _EnumOptions& options) {
  const _ItemData& item = *entry.ItemData();
  const std::u16string_view mask(options.strWildMask);
  const std::u16string_view name = item.strFileName != nullptr ? std::u16string_view(item.strFileName) : u"";
  // Exactly "*" skips the match; SearchDustbin substitutes "*" for a null or empty mask.
  if (mask != u"*" && !fse::MatchesMaskMulti(name, mask)) return false;
  if (options.lDateFrom >= 0 && !fse::MatchesDate(item.lCreateTime, item.lModifiedTime, item.lLastReadTime, &options)) {
    return false;
  }
  if (options.eCheckFlags != 0) {
    const std::optional<uint32_t> attributes = entry.FileAttributes();
    // When attribute flags are set, an entry whose attributes cannot be read fails.
    if (!attributes || !fse::MatchesFlags(item.bisDirectory != 0, *attributes, &options)) return false;
  }
  // A negative lower bound turns the size test off, upper bound included.
  if (options.lSizeFrom >= 0) {
    if (item.lStreamDataSize < options.lSizeFrom) return false;
    if (options.lSizeTo >= 0 && item.lStreamDataSize > options.lSizeTo) return false;
  }
  return true;
}

void SearchDustbinList(const std::vector<std::unique_ptr<TRecylceEntry>>& list, const _EnumOptions& options,
                       std::vector<PItemData>& hits) {
  for (const auto& entry : list) {
    // Folders are never hits; they are entered only when the options recurse. Entries whose bin
    // file is gone are skipped.
    if (entry->isDirectory()) {
      if (options.bRecurseFolders != 0) SearchDustbinList(entry->Files(), options, hits);
      continue;
    }
    if (entry->BinFileExists() && PassesDustbinFilter(*entry, options)) hits.push_back(entry->ItemData());
  }
}

}  // namespace

SearchHits RunVolumeSearch(const fse::FileSystemLibrary& library, VolumeID volume, _EnumOptions* options,
                           QWidget* parent) {
  SearchState state;
  SearchHits hits;
  // state and hits are captured by reference; the join below keeps them alive until the worker
  // ends.
  std::thread worker([&] {
    library.EnumSubItems(&hits.result, volume, options, &CollectHit, &state);
    state.done = true;
  });
  QProgressDialog progress(QCoreApplication::translate("TfmMain", "Searching..."),
                           QCoreApplication::translate("TfmMain", "Stop"), 0, 0, parent);
  progress.setObjectName(QStringLiteral("dlg_searchprogress"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(300);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  QObject::connect(&progress, &QProgressDialog::canceled, [&state] { state.stop = true; });
  QEventLoop loop;
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    if (state.done) {
      loop.quit();
      return;
    }
    ShowProgress(progress, state);
  });
  refresh.start(kRefreshMilliseconds);
  // If the worker already finished, exec is skipped; otherwise the first tick after done quits the
  // loop.
  if (!state.done) loop.exec();
  worker.join();
  hits.items = std::move(state.items);
  return hits;
}

std::vector<PItemData> SearchDustbin(const std::vector<std::unique_ptr<TRecylceEntry>>& list, _EnumOptions* options) {
  static char16 everything[] = u"*";
  // The default is written into the caller's options and stays after the call.
  if (options->strWildMask == nullptr || options->strWildMask[0] == 0) options->strWildMask = everything;
  std::vector<PItemData> hits;
  try {
    SearchDustbinList(list, *options, hits);
  } catch (const fse::EInvalidMask&) {
    hits.clear();
  }
  return hits;
}
