#include "singleinstance.h"

#include "instancekey.h"
#include "logging.h"

SingleInstance::SingleInstance(const QString& lockFilePath) : m_lock(lockFilePath)
{
    if (lockFilePath.isEmpty()) {
        qCWarning(lcPlatform, "No private folder for the instance lock: running unguarded");
        return;
    }
    // The lock is held for the whole run, so its age says nothing: only a holder that is no
    // longer running makes it stale.
    m_lock.setStaleLockTime(0);
    if (m_lock.tryLock(0))
        return;
    m_running = m_lock.error() == QLockFile::LockFailedError;
    if (!m_running)
        qCWarning(lcPlatform).noquote() << "Cannot create the instance lock" << lockFilePath;
}

QString SingleInstance::defaultLockFilePath()
{
    const QString folder = userRuntimeDirectory();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + instanceKey() + QStringLiteral(".lock");
}
