// Running a search: the volume search through EnumSubItems, and the recycle-bin search with the
// engine's filter tests.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "fsengine/filesystemDllLoader.h"
#include "zrrecycler.h"

struct SearchHits {
  _EnumResult result{};
  std::vector<PItemData> items;
};

// EnumSubItems runs on a helper thread while the window thread shows a progress window with "Stop" and
// keeps painting; the window is modal, so nothing else uses the volume meanwhile. Stopping keeps the hits
// found so far (error code 10).
SearchHits RunVolumeSearch(const fse::FileSystemLibrary& library, VolumeID volume, _EnumOptions* options,
                           QWidget* parent);

// The recycle-bin entries of the list (and of its folders when the options recurse) that pass the mask,
// date, attribute and size filters; the deleted state and the quality do not apply to them.
std::vector<PItemData> SearchDustbin(const std::vector<std::unique_ptr<TRecylceEntry>>& list, _EnumOptions* options);
