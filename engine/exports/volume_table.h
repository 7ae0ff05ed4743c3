// The open volume objects of the library, by the 32-bit handles the callers hold. A handle is a
// number, never an address: a stale or made-up handle finds nothing instead of reaching freed memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "common/common_volume.h"
#include "fsengine/fsengine_api.h"

namespace fse {

// Stands between the engine and the caller's callbacks: passes the caller's user data and notes a
// stop request, so that a save can tell the caller it was cancelled whatever the reader reports.
struct CallbackBridge {
  TOnProgressCallback progress = nullptr;
  TEnumSubItems_Callback enumerate = nullptr;
  void* userData = nullptr;
  bool stopRequested = false;
  int filesSaved = 0;        // progress status 3 seen since Attach
  int failuresReported = 0;  // progress status 2 or 4 seen since Attach

  // Installs the bridge on the volume with these callbacks and clears the stop request and counts.
  void Attach(TCommonVolume& volume, TOnProgressCallback onProgress, TEnumSubItems_Callback onEnumerate, void* user);
  // Forgets the caller's callbacks: they are valid only during the call that gave them, and a stream
  // read later (a preview) must not reach them.
  void Detach();
};

// The caller's callbacks for the length of one exported call.
class AttachedCallbacks {
 public:
  AttachedCallbacks(CallbackBridge& bridge, TCommonVolume& volume, TOnProgressCallback onProgress,
                    TEnumSubItems_Callback onEnumerate, void* user)
      : bridge_(bridge) {
    bridge_.Attach(volume, onProgress, onEnumerate, user);
  }
  AttachedCallbacks(const AttachedCallbacks&) = delete;
  AttachedCallbacks& operator=(const AttachedCallbacks&) = delete;
  ~AttachedCallbacks() { bridge_.Detach(); }

 private:
  CallbackBridge& bridge_;
};

struct OpenedVolume {
  std::unique_ptr<TCommonVolume> reader;
  CallbackBridge bridge;
};

class VolumeTable {
 public:
  static VolumeTable& Instance();

  // Takes the volume and returns its new handle (never 0).
  VolumeID Add(std::unique_ptr<OpenedVolume> volume);
  // Nothing for a handle that names no open volume.
  [[nodiscard]] std::shared_ptr<OpenedVolume> Find(VolumeID id);
  // False when the handle named no open volume. The object goes when its last user lets it go.
  bool Remove(VolumeID id);

 private:
  VolumeTable() = default;

  std::mutex mutex_;
  std::map<VolumeID, std::shared_ptr<OpenedVolume>> volumes_;
  VolumeID lastId_ = 0;
};

}  // namespace fse
