/*
 * Readers get the bridge itself as their callback user data, and two forwarders pass each call on
 * to the caller's functions while counting save reports and noting stop requests. The table maps
 * handles to shared volume objects under one mutex. A lookup therefore hands out a reference that
 * stays valid through a concurrent Remove.
 */
#include "exports/volume_table.h"

namespace fse {
namespace {

FseBool FSE_CALL ForwardProgress(int32_t status, const char16* data, int64_t current, int64_t total, void* user) {
  auto* bridge = static_cast<CallbackBridge*>(user);
  // Counting comes before the null check, so saves are tallied even when the caller gave no
  // progress function.
  if (status == FSE_PROGRESS_FILE_SAVED) ++bridge->filesSaved;
  if (status == FSE_PROGRESS_SAVE_FAILED || status == FSE_PROGRESS_FILE_PARTIAL) ++bridge->failuresReported;
  if (bridge->progress == nullptr) return 0;
  const FseBool stop = bridge->progress(status, data, current, total, bridge->userData);
  // Once set, the flag stays true until the next Attach; a later zero return does not clear it.
  if (stop != 0) bridge->stopRequested = true;
  return stop;
}

FseBool FSE_CALL ForwardEnumerate(PItemData item, int64_t current, int64_t total, void* user) {
  auto* bridge = static_cast<CallbackBridge*>(user);
  if (bridge->enumerate == nullptr) return 0;
  const FseBool stop = bridge->enumerate(item, current, total, bridge->userData);
  if (stop != 0) bridge->stopRequested = true;
  return stop;
}

}  // namespace

void CallbackBridge::Attach(TCommonVolume& volume, TOnProgressCallback onProgress, TEnumSubItems_Callback onEnumerate,
                            void* user) {
  progress = onProgress;
  enumerate = onEnumerate;
  userData = user;
  stopRequested = false;
  filesSaved = 0;
  failuresReported = 0;
  volume.SetCallBackUserData(this);
  // Always installed: saves are watched for what they report even when the caller does not listen.
  volume.SetOnProgressCallBack(&ForwardProgress);
  // No enumerate forwarder is installed without a caller function.
  volume.SetOnEnumerateCallBack(onEnumerate != nullptr ? &ForwardEnumerate : nullptr);
}

void CallbackBridge::Detach() {
  progress = nullptr;
  enumerate = nullptr;
  userData = nullptr;
}

VolumeTable& VolumeTable::Instance() {
  static VolumeTable table;
  return table;
}

VolumeID VolumeTable::Add(std::unique_ptr<OpenedVolume> volume) {
  std::lock_guard lock(mutex_);
  do {
    // Handles run from 1 to INT32_MAX, wrap back to 1 and skip any still in use, so 0 is never
    // handed out.
    lastId_ = lastId_ == INT32_MAX ? 1 : lastId_ + 1;
  } while (volumes_.contains(lastId_));
  volumes_.emplace(lastId_, std::shared_ptr<OpenedVolume>(std::move(volume)));
  return lastId_;
}

std::shared_ptr<OpenedVolume> VolumeTable::Find(VolumeID id) {
  std::lock_guard lock(mutex_);
  const auto it = volumes_.find(id);
  return it == volumes_.end() ? nullptr : it->second;
}

bool VolumeTable::Remove(VolumeID id) {
  std::lock_guard lock(mutex_);
  return volumes_.erase(id) != 0;
}

}  // namespace fse
