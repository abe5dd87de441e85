#include "singleinstance.h"

#include "instancekey.h"
#include "logging.h"

SingleInstance::SingleInstance(const QString& lockFilePath) : lock_(lockFilePath)
{
    if (lockFilePath.isEmpty()) {
        qCWarning(lcPlatform, "No private folder for the instance lock: running unguarded");
        return;
    }
    // The lock is held for the whole run, so its age says nothing: only a holder that is no
    // longer running makes it stale.
    lock_.setStaleLockTime(0);
    if (lock_.tryLock(0))
        return;
    running_ = lock_.error() == QLockFile::LockFailedError;
    if (!running_)
        qCWarning(lcPlatform).noquote() << "Cannot create the instance lock" << lockFilePath;
}

QString SingleInstance::defaultLockFilePath()
{
    const QString folder = userRuntimeDirectory();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + instanceKey() + QStringLiteral(".lock");
}
