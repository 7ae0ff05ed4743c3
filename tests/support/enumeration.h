// Collects what an enumeration of a volume reports, leaving the volume's callbacks as they were.
#pragma once

#include <vector>

#include "common/common_volume.h"

namespace testsupport {

inline FseBool FSE_CALL CollectItem(PItemData item, std::int64_t, std::int64_t, void* user) {
  static_cast<std::vector<PItemData>*>(user)->push_back(item);
  return 0;
}

// The records an enumeration reports, in order; no progress callback runs meanwhile.
inline std::vector<PItemData> Enumerate(fse::TCommonVolume& volume, _EnumOptions options,
                                        _EnumResult* result = nullptr) {
  std::vector<PItemData> items;
  void* const userData = volume.CallBackUserData();
  const TEnumSubItems_Callback callback = volume.OnEnumerateCallBack();
  const TOnProgressCallback progress = volume.OnProgressCallBack();
  volume.SetOnProgressCallBack(nullptr);
  volume.SetOnEnumerateCallBack(&CollectItem);
  volume.SetCallBackUserData(&items);
  const _EnumResult r = volume.StartEnumeration(&options);
  if (result != nullptr) *result = r;
  volume.SetOnEnumerateCallBack(callback);
  volume.SetCallBackUserData(userData);
  volume.SetOnProgressCallBack(progress);
  return items;
}

}  // namespace testsupport
