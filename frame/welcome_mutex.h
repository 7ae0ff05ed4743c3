// "RetrievoWelcomeMutex": held by whichever of the two programs starts first, so that the second one
// skips the splash window.
#pragma once

#include <QLockFile>

class WelcomeMutex {
 public:
  WelcomeMutex();
  // The other program held it when this one started.
  [[nodiscard]] bool AlreadyExisted() const { return alreadyExisted_; }

 private:
  QLockFile lock_;
  bool alreadyExisted_;
};
