#include "welcome_mutex.h"

#include <QDir>

TWelcomeMutex::TWelcomeMutex()
    : FLock(QDir::tempPath() + QStringLiteral("/RetrievoWelcomeMutex.lock")), FAlreadyExisted(!FLock.tryLock(0)) {}
