// "RetrievoWelcomeMutex": held by whichever of the two programs starts first, so that the second one
// skips the splash window.
#pragma once

#include <QLockFile>

class TWelcomeMutex {
 public:
  TWelcomeMutex();
  // The other program held it when this one started.
  [[nodiscard]] bool AlreadyExisted() const { return FAlreadyExisted; }

 private:
  QLockFile FLock;
  bool FAlreadyExisted;
};
