/*
 * Tries the shared temp-folder lock once, without waiting.
 */
#include "welcome_mutex.h"

#include <QDir>

WelcomeMutex::WelcomeMutex()
    : lock_(QDir::tempPath() + QStringLiteral("/RetrievoWelcomeMutex.lock")), alreadyExisted_(!lock_.tryLock(0)) {}
