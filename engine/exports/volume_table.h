// The open volume objects of the library, by the 32-bit handles the callers hold. A handle is a
// number, never an address: a stale or made-up handle finds nothing instead of reaching freed memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "common/common_volume.h"
#include "exports/fsengine_api.h"

namespace fse {

// Stands between the engine and the caller's callbacks: passes the caller's user data and notes a
// stop request, so that a save can tell the caller it was cancelled whatever the reader reports.
struct CallbackBridge {
  TOnProgressCallback progress = nullptr;
  TEnumSubItems_Callback enumerate = nullptr;
  void* userData = nullptr;
  bool stopRequested = false;

  // Installs the bridge on the volume with these callbacks and clears the stop request.
  void Attach(TCommonVolume& volume, TOnProgressCallback onProgress, TEnumSubItems_Callback onEnumerate, void* user);
};

struct OpenedVolume {
  std::unique_ptr<TCommonVolume> reader;
  CallbackBridge bridge;
};

class VolumeTable {
 public:
  static VolumeTable& Instance();

  // Takes the volume and returns its new handle (never 0).
  TVolumeID Add(std::unique_ptr<OpenedVolume> volume);
  // Nothing for a handle that names no open volume.
  [[nodiscard]] std::shared_ptr<OpenedVolume> Find(TVolumeID id);
  // False when the handle named no open volume. The object goes when its last user lets it go.
  bool Remove(TVolumeID id);

 private:
  VolumeTable() = default;

  std::mutex FMutex;
  std::map<TVolumeID, std::shared_ptr<OpenedVolume>> FVolumes;
  TVolumeID FLastId = 0;
};

}  // namespace fse
